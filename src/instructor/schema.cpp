/*
 * Turns the text of a schema into a Schema value, or into a message about the first rule it
 * breaks. LoadSchemaFile reads the file under a size bound and hands the text to ParseSchema,
 * which runs a fresh reader over it: each line is checked, cut at its comment, split into words
 * and passed to the handler for its keyword. The handlers fill one schema under construction, and
 * a field belongs to the page statement last read, so those two depend on their order. Faults
 * leave out the path, which SchemaFaultText puts in front for display.
 */
#include "instructor/schema.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "base/bounded_file.hpp"
#include "base/printable.hpp"
#include "instructor/schema_line.hpp"

namespace vantorel::vli {
namespace {

using schema_line::Check;
using schema_line::IsTitleChar;
using schema_line::LineText;
using schema_line::Lower;
using schema_line::Number;
using schema_line::Quote;
using schema_line::Words;
using vantorel::records::kDirectoryCapacity;
using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageSlots;
using vantorel::records::kPageTitleCapacity;

// The largest screen a machine has: the page title's four characters must
// lie on it.
constexpr int kMaxScreenRows = 50;
constexpr int kMaxScreenColumns = 80;
// The last column where the title still fits.
constexpr int kLastTitleColumn = kMaxScreenColumns - static_cast<int>(kPageTitleCapacity) + 1;

// The bounds on a schema keep whatever else a path may name (a device
// without end, a huge file, one endless line) from taking the Instructor's
// memory and time, and its messages short.
constexpr size_t kMaxSchemaBytes = kMaxSchemaFileBytes;

// Reads the schema line by line; the first broken rule is kept as the error.
class SchemaReader {
 public:
  // Stops at the first fault, so a half-filled schema is never handed out. The lines and words are
  // views into `text`; what the schema keeps is copied into strings, so the result does not depend
  // on the caller's buffer.
  base::Result<Schema, std::string> Read(std::string_view text) {
    int line_number = 0;
    size_t pos = 0;
    // The comparison includes the end, so an empty text still counts as one empty line, and a text
    // that ends in a newline has an empty last line; both pass as blank.
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a CR LF line end
      ++line_number;
      // The whole line is checked before its comment is cut off, so a comment has to meet the
      // rules for line text too.
      Check checked = LineText(line);
      if (checked) {
        // A # starts a comment wherever it stands, even inside a word: "page 1 AB#C" is read as
        // "page 1 AB".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
          line = line.substr(0, hash);
        }
        checked = Statement(Words(line));
      }
      if (!checked) {
        return base::Fail("line " + std::to_string(line_number) + ": " + checked.error());
      }
      if (end == text.size()) break;
      pos = end + 1;
    }
    // The title place is the one statement a schema cannot do without; prefix, disk, ram and pages
    // may all be left out.
    if (!seen_title_) return base::Fail("no title statement gives the place of the page title");
    // Moves the schema out, so a reader serves for one text only.
    return std::move(schema_);
  }

 private:
  Check Statement(const std::vector<std::string_view>& words) {
    // Blank lines and lines that hold only a comment end up here with no words and are accepted.
    if (words.empty()) return {};
    const std::string keyword = Lower(words[0]);
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    if (keyword == "prefix") return Prefix(args);
    // The two directory statements share one handler; each passes its own seen flag and its own
    // place in the schema, so one of each may appear.
    if (keyword == "disk") return Directory(args, "disk", seen_disk_, schema_.disk);
    if (keyword == "ram") return Directory(args, "ram", seen_ram_, schema_.ram);
    if (keyword == "title") return Title(args);
    if (keyword == "page") return Page(args);
    if (keyword == "field") return Field(args);
    return base::Fail("unknown statement " + Quote(words[0]) +
                      " (expected prefix, disk, ram, title, page or field)");
  }

  // `min` is what sets the two callers apart: the prefix passes 0 and may be empty, a page title
  // passes 1 and may not.
  static Check TitleText(std::string_view text, size_t min, const char* what) {
    if (text.size() < min || text.size() > kPageTitleCapacity) {
      return base::Fail(std::string(what) + " " + Quote(text) + " must have " +
                        std::to_string(min) + " to " + std::to_string(kPageTitleCapacity) +
                        " characters");
    }
    for (char c : text) {
      if (!IsTitleChar(c)) {
        return base::Fail(std::string(what) + " " + Quote(text) +
                          " may hold only the characters A-Z, 0-9, - and _");
      }
    }
    return {};
  }

  Check Prefix(const std::vector<std::string_view>& args) {
    if (seen_prefix_) return base::Fail("a second prefix statement");
    seen_prefix_ = true;
    // The bare keyword is allowed and gives an empty prefix.
    if (args.size() > 1) return base::Fail("prefix takes one word");
    const std::string_view prefix = args.empty() ? std::string_view() : args[0];
    Check title = TitleText(prefix, 0, "the prefix");
    if (title) schema_.prefix = std::string(prefix);
    return title;
  }

  // Only the length and the number of words are judged here, not whether the directory exists. The
  // keyword alone gives an empty directory.
  static Check Directory(const std::vector<std::string_view>& args, const char* keyword, bool& seen,
                         std::string& out) {
    if (seen) return base::Fail(std::string("a second ") + keyword + " statement");
    seen = true;
    if (args.size() > 1) {
      return base::Fail(std::string(keyword) + " takes one directory, without spaces");
    }
    const std::string_view dir = args.empty() ? std::string_view() : args[0];
    if (dir.size() > kDirectoryCapacity) {
      return base::Fail(std::string("the ") + keyword + " directory " + Quote(dir) + " has " +
                        std::to_string(dir.size()) + " characters; at most " +
                        std::to_string(kDirectoryCapacity) + " are allowed");
    }
    out = std::string(dir);
    return {};
  }

  Check Title(const std::vector<std::string_view>& args) {
    if (seen_title_) return base::Fail("a second title statement");
    seen_title_ = true;
    if (args.size() != 2) return base::Fail("title takes a row and a column");
    const std::optional<int> row = Number(args[0]);
    const std::optional<int> column = Number(args[1]);
    if (!row || *row < 1 || *row > kMaxScreenRows) {
      return base::Fail("the title row must be a number from 1 to " +
                        std::to_string(kMaxScreenRows));
    }
    if (!column || *column < 1 || *column > kLastTitleColumn) {
      return base::Fail("the title column must be a number from 1 to " +
                        std::to_string(kLastTitleColumn) + ", so that its " +
                        std::to_string(kPageTitleCapacity) + " characters fit");
    }
    // The range checks above keep both values well below 256, so the casts to a byte lose nothing.
    schema_.title_row = static_cast<uint8_t>(*row);
    schema_.title_column = static_cast<uint8_t>(*column);
    return {};
  }

  Check Page(const std::vector<std::string_view>& args) {
    if (args.size() != 2) return base::Fail("page takes a slot number and a title");
    const std::optional<int> slot = Number(args[0]);
    if (!slot || *slot < 1 || *slot > kPageSlots)
      return base::Fail("the page slot must be a number from 1 to " + std::to_string(kPageSlots));
    if (Check title = TitleText(args[1], 1, "the page title"); !title) return title;
    // Slots count from 1 in the text and from 0 in the schema: slot 1 is pages[0]. Pages may come
    // in any order and leave gaps, and an empty optional marks a slot not given.
    std::optional<SchemaPage>& page = schema_.pages[static_cast<size_t>(*slot - 1)];
    if (page) return base::Fail("page slot " + std::to_string(*slot) + " is given twice");
    page.emplace();
    page->title = std::string(args[1]);
    // Points into schema_ itself, so schema_ must stay where it is until the last field is read. A
    // repeated slot is refused before emplace, so the page pointed to is never rebuilt.
    current_ = &*page;
    return {};
  }

  Check Field(const std::vector<std::string_view>& args) {
    if (current_ == nullptr) return base::Fail("a field before any page statement");
    if (args.size() != 3) {
      return base::Fail("field takes a field number, a row byte and a column byte");
    }
    const std::optional<int> number = Number(args[0]);
    if (!number || *number < 1 || *number > kFieldsPerPage) {
      return base::Fail("the field number must be a number from 1 to " +
                        std::to_string(kFieldsPerPage));
    }
    const std::optional<int> row = Number(args[1]);
    const std::optional<int> column = Number(args[2]);
    if (!row || *row < 0 || *row > 255 || !column || *column < 0 || *column > 255) {
      return base::Fail("the field's row and column bytes must be numbers from 0 to 255");
    }
    // The record marks a field that is not there by both bytes zero.
    if (*row == 0 && *column == 0) {
      // Only the pair is refused: 0 5 and 5 0 are both accepted.
      return base::Fail("field " + std::to_string(*number) +
                        " at row byte 0 and column byte 0 would be no field: 0 0 is how the "
                        "record marks an absent one");
    }
    const size_t j = static_cast<size_t>(*number - 1);
    if (current_->field_given[j]) {
      return base::Fail("field " + std::to_string(*number) + " of page " + current_->title +
                        " is given twice");
    }
    // Set beside the two bytes so that a repeat of the same number on this page is caught; the
    // same number on another page is no repeat.
    current_->field_given[j] = true;
    current_->field_row[j] = static_cast<uint8_t>(*row);
    current_->field_column[j] = static_cast<uint8_t>(*column);
    return {};
  }

  Schema schema_;
  // The page that field statements go to; null until the first page statement, which is how a
  // field that comes too early is noticed.
  SchemaPage* current_ = nullptr;
  bool seen_prefix_ = false;
  bool seen_disk_ = false;
  bool seen_ram_ = false;
  bool seen_title_ = false;
};

}  // namespace

// Counts the filled slots, not the highest one: pages in slots 1 and 5 alone make 2.
int Schema::PageCount() const {
  int count = 0;
  for (const auto& page : pages) count += page.has_value();
  return count;
}

base::Result<Schema, std::string> ParseSchema(std::string_view text) {
  return SchemaReader().Read(text);
}

// The whole-file faults that start with "is" are worded to follow the path, as in "<path> is a
// folder, not a schema file", so a caller has to put the path in front.
base::Result<Schema, std::string> LoadSchemaFile(const std::string& path) {
  const base::Result<std::string, base::FileReadFailure> text =
      base::ReadRegularFile(path, kMaxSchemaBytes);
  if (text) return ParseSchema(*text);
  using Reason = base::FileReadFailure::Reason;
  const base::FileReadFailure& failure = text.error();
  switch (failure.reason) {
    case Reason::kNotOpened:
    case Reason::kReadError:
      return base::Fail(std::string("cannot read the schema file: ") +
                        std::strerror(failure.error_number));
    case Reason::kFolder:
      return base::Fail(std::string("is a folder, not a schema file"));
    case Reason::kNotRegularFile: {
      const char* kind = failure.file_type == S_IFIFO                                   ? "a FIFO"
                         : failure.file_type == S_IFCHR || failure.file_type == S_IFBLK ? "a device"
                         : failure.file_type == S_IFSOCK                                ? "a socket"
                                                                                        : "no file";
      return base::Fail(std::string("is ") + kind +
                        ", not a regular file; a schema is a text file");
    }
    // Leaves the switch for the size message below it.
    case Reason::kTooLarge:
      break;
  }
  return base::Fail("is larger than a schema file may be (" + std::to_string(kMaxSchemaBytes) +
                    " bytes, 1 MiB)");
}

std::string SchemaFaultText(std::string_view shown_path, std::string_view fault) {
  // The reader above words a line's fault "line N: ..."; anything else is
  // about the whole file.
  constexpr std::string_view kLine = "line ";
  std::string text(shown_path);
  if (fault.starts_with(kLine)) {
    size_t digits = kLine.size();
    // The cast matters because isdigit is undefined for a negative char other than EOF.
    while (digits < fault.size() && std::isdigit(static_cast<unsigned char>(fault[digits])) != 0) {
      ++digits;
    }
    // Asks for at least one digit and then ": ", so a fault that merely begins with "line " is not
    // taken for a numbered one.
    if (digits > kLine.size() && fault.substr(digits).starts_with(": ")) {
      text += ':';
      text += fault.substr(kLine.size());
      return text;
    }
  }
  text += ' ';
  text += fault;
  return text;
}

}  // namespace vantorel::vli
