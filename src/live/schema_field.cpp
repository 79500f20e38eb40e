#include "live/schema_field.hpp"

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/bounded_file.hpp"
#include "base/printable.hpp"
#include "base/unique_fd.hpp"
#include "instructor/schema.hpp"
#include "instructor/schema_line.hpp"
#include "platform/dos/host_file_save.hpp"
#include "records/comm_record.hpp"
#include "records/page_table.hpp"

namespace vantorel::live {
namespace {

using vantorel::records::FieldRowWithoutFlag;
using vantorel::records::kFieldsPerPage;

// The largest row a row byte holds without the Instructor's flag.
constexpr int kLastStoredRow = 128;
constexpr int kLastStoredColumn = 255;

// One line of the text: where it starts, where its text ends, and where the
// next starts (past its LF; the text's end for the last line).
struct Line {
  size_t start = 0;
  size_t end = 0;
  size_t next = 0;
  bool crlf = false;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    Line line{pos, end, last ? end : end + 1, false};
    if (line.end > line.start && text[line.end - 1] == '\r') {
      --line.end;
      line.crlf = true;
    }
    lines.push_back(line);
    if (last) break;
    pos = end + 1;
  }
  return lines;
}

// The words of a line's statement, as the schema reader splits them.
std::vector<std::string_view> StatementWords(std::string_view text, const Line& line) {
  std::string_view statement = text.substr(line.start, line.end - line.start);
  if (const size_t hash = statement.find('#'); hash != std::string_view::npos) {
    statement = statement.substr(0, hash);
  }
  return vli::schema_line::Words(statement);
}

bool IsPageStatement(const std::vector<std::string_view>& words) {
  return words.size() == 3 && vli::schema_line::Lower(words[0]) == "page";
}

// The line after which page `slot`'s next field goes: the last line that
// holds a statement from its page line up to the next page line.
std::optional<size_t> LastLineOfPage(std::string_view text, const std::vector<Line>& lines,
                                     uint8_t slot) {
  std::optional<size_t> last;
  bool in_page = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> words = StatementWords(text, lines[i]);
    if (words.empty()) continue;
    if (IsPageStatement(words)) {
      if (in_page) break;
      in_page = vli::schema_line::Number(words[1]) == slot;
    }
    if (in_page) last = i;
  }
  return last;
}

std::string FieldLine(int number, int row, int col) {
  std::string line = "field ";
  line += std::to_string(number);
  line += ' ';
  line += std::to_string(row);
  line += ' ';
  line += std::to_string(col);
  return line;
}

}  // namespace

base::Result<SchemaWithField, std::string> AddFieldToSchema(std::string_view text, uint8_t slot,
                                                            int row, int col) {
  if (row < 1 || row > kLastStoredRow || col < 1 || col > kLastStoredColumn) {
    return base::Fail("a field's place is stored as row 1 to " + std::to_string(kLastStoredRow) +
                      " and column 1 to " + std::to_string(kLastStoredColumn) + "; row " +
                      std::to_string(row) + ", column " + std::to_string(col) + " cannot be");
  }
  const base::Result<vli::Schema, std::string> schema = vli::ParseSchema(text);
  if (!schema) return base::Fail("the schema is refused: " + schema.error());
  if (!vantorel::records::CommRecord::IsPageSlot(slot) ||
      !schema->pages[static_cast<size_t>(slot - 1)]) {
    return base::Fail("page slot " + std::to_string(slot) + " holds no page");
  }
  const vli::SchemaPage& page = *schema->pages[static_cast<size_t>(slot - 1)];
  std::optional<int> free;
  for (int j = 0; j < kFieldsPerPage; ++j) {
    const auto at = static_cast<size_t>(j);
    if (!page.field_given[at]) {
      if (!free) free = j + 1;
    } else if (FieldRowWithoutFlag(page.field_row[at]) == row && page.field_column[at] == col) {
      return base::Fail("field " + std::to_string(j + 1) + " of page " + page.title +
                        " is at row " + std::to_string(row) + ", column " + std::to_string(col) +
                        " already");
    }
  }
  if (!free) {
    return base::Fail("page " + page.title + " has all " + std::to_string(kFieldsPerPage) +
                      " fields already");
  }

  const std::vector<Line> lines = Lines(text);
  // A schema that has the page has its page line.
  const size_t after = *LastLineOfPage(text, lines, slot);
  const Line& line = lines[after];
  std::string added;
  if (line.next > line.end + (line.crlf ? 1 : 0)) {
    added = FieldLine(*free, row, col);
    added += line.crlf ? "\r\n" : "\n";
  } else {
    // The text's last line, without its LF (a CR it ends in becomes a CR LF).
    added = "\n";
    added += FieldLine(*free, row, col);
  }

  SchemaWithField result;
  result.text.reserve(text.size() + added.size());
  result.text.append(text.substr(0, line.next));
  result.text.append(added);
  result.text.append(text.substr(line.next));
  if (result.text.size() > vli::kMaxSchemaFileBytes) {
    return base::Fail(std::string("the schema file would grow past its largest size"));
  }
  result.field = static_cast<uint8_t>(*free);
  return result;
}

base::Result<uint8_t, std::string> AddFieldToSchemaFile(const std::string& path, uint8_t slot,
                                                        int row, int col) {
  const base::Result<std::string, base::FileReadFailure> text =
      base::ReadRegularFile(path, vli::kMaxSchemaFileBytes);
  if (!text) return base::Fail(std::string("the schema file cannot be read"));
  const std::filesystem::path file(path);
  // A broken line is named by the file and its number; the file's own name
  // is what fits in the box the refusal is shown in.
  if (const base::Result<vli::Schema, std::string> schema = vli::ParseSchema(*text); !schema) {
    return base::Fail(
        vli::SchemaFaultText(base::Printable(file.filename().string()), schema.error()));
  }
  base::Result<SchemaWithField, std::string> edited = AddFieldToSchema(*text, slot, row, col);
  if (!edited) return base::Fail(std::move(edited).error());

  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const base::UniqueFd folder_fd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd) {
    return base::Fail(std::string("the schema file's folder cannot be opened: ") +
                      std::strerror(errno));
  }
  const auto bytes =
      std::span(reinterpret_cast<const uint8_t*>(edited->text.data()), edited->text.size());
  const base::Result<void, vpc::HostSaveFailure> saved =
      vpc::SaveHostFile(folder_fd.get(), file.filename().string(), bytes);
  if (!saved) {
    return base::Fail(std::string("the schema file cannot be saved: ") +
                      std::strerror(saved.error().error_number));
  }
  return edited->field;
}

}  // namespace vantorel::live
