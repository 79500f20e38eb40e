/*
 * Converts single files both ways: sources into page screen and help text files, and such files
 * back into source text or into the form `show` draws. Reading a made file goes in two steps:
 * KindOf settles which kind it is, then CheckScreenFile or CheckHelpFile verifies its bytes before
 * they are used. Faults in made files are written to `err` where they are found. Faults in sources
 * are exceptions, which MakeScreen and MakeHelp leave to their caller and ReadShownFile turns into
 * a message.
 */
#include <cctype>
#include <filesystem>
#include <span>

#include "base/printable.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"
#include "vlfile/vlfile_actions.hpp"
#include "vlfile/vlfile_files.hpp"

namespace vantorel::vlfile {
namespace {

namespace records = vantorel::records;

// A view into `s`, not a copy; the string must outlive it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string AsString(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// kUnknown is an answer of KindByName alone; KindOf turns it into one of the other two or an
// error.
enum class FileKind { kUnknown, kScreen, kHelp };

// Judges by the last extension in any case: cust.h01 is a help text, cust.h1 is unknown.
FileKind KindByName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == ".SCR") return FileKind::kScreen;
  // The length test comes first and guards the indexing after it.
  if (ext.size() == 4 && ext[1] == 'H' && std::isdigit(static_cast<unsigned char>(ext[2])) &&
      std::isdigit(static_cast<unsigned char>(ext[3]))) {
    return FileKind::kHelp;
  }
  return FileKind::kUnknown;
}

bool SignatureAt(const std::string& file, size_t at) {
  // The size test lets a short file answer false, as compare would throw for a start past the end.
  // The literal is in two pieces because a hex escape takes in every hex digit that follows:
  // joined, the A would become part of the \x03 code.
  return file.size() >= at + 4 && file.compare(at, 4,
                                               "\x03"
                                               "AXL") == 0;
}

// The file does not tell its own size here: `rows` and `cols` decide where the image ends and the
// trailer is looked for. A wrong size therefore shows up as a file too short or without a
// signature.
std::optional<PageScreen> CheckScreenFile(const std::string& path, const std::string& file,
                                          size_t rows, size_t cols, std::ostream& err) {
  const auto contents = records::ReadPageScreenFile(Bytes(file), rows, cols);
  switch (contents.check) {
    case records::PageScreenCheck::kSound:
      break;
    case records::PageScreenCheck::kTooShort:
      err << "vlfile: " << base::Printable(path) << ": shorter than a page screen of " << cols
          << " x " << rows << " ("
          << records::PageImageLength(rows, cols) + records::kFileTrailerLength << " bytes)\n";
      return std::nullopt;
    case records::PageScreenCheck::kBadSignature:
      err << "vlfile: " << base::Printable(path) << ": no signature after a page screen of " << cols
          << " x " << rows << "\n";
      return std::nullopt;
    case records::PageScreenCheck::kBadCheckSum:
      err << "vlfile: " << base::Printable(path)
          << ": the check sum does not match the screen image\n";
      return std::nullopt;
  }
  // Reached only for a sound file. The size comes from the arguments, the mode from the trailer.
  PageScreen screen;
  screen.rows = rows;
  screen.cols = cols;
  screen.video_mode = contents.trailer.VideoMode;
  screen.cells = contents.image;
  return screen;
}

std::optional<records::HelpTextRecord> CheckHelpFile(const std::string& path,
                                                     const std::string& file, std::ostream& err) {
  // This must precede first<>(), which requires that many bytes to exist. A longer file is
  // accepted and the bytes beyond the record are not read.
  if (file.size() < records::kHelpTextRecordLength) {
    err << "vlfile: " << base::Printable(path) << ": shorter than a help text record ("
        << records::kHelpTextRecordLength << " bytes)\n";
    return std::nullopt;
  }
  const auto bytes = Bytes(file).first<records::kHelpTextRecordLength>();
  const auto record = records::HelpTextRecordFromBytes(bytes);
  if (!records::IsSoundHelpTextRecord(record)) {
    err << "vlfile: " << base::Printable(path)
        << ": the signature or the check sum of the help text is wrong\n";
    return std::nullopt;
  }
  return record;
}

// A file named *.SCR is a page screen and *.Hnn a help text; other names
// are told apart by where the signature stands.
std::optional<FileKind> KindOf(const std::string& path, const std::string& file, size_t rows,
                               size_t cols, std::ostream& err) {
  // The name outranks the content: a *.SCR that holds something else is still taken for a screen,
  // and CheckScreenFile then reports what is wrong with it.
  const FileKind kind = KindByName(path);
  if (kind != FileKind::kUnknown) return kind;
  // A screen's signature starts three bytes after the image, so this guess depends on `rows` and
  // `cols`. A help record's signature is its last four bytes, wherever the file goes on.
  if (SignatureAt(file, records::PageImageLength(rows, cols) + 3)) return FileKind::kScreen;
  if (SignatureAt(file, records::kHelpTextRecordLength - 4)) return FileKind::kHelp;
  err << "vlfile: " << base::Printable(path) << ": neither a page screen of " << cols << " x "
      << rows << " nor a help text file\n";
  return std::nullopt;
}

// Parses the printed text back into a record and compares its bytes with those of the record read.
// The note goes to `err`, so the source on standard output stays usable.
void NoteWhatTheSourceLoses(const std::string& path, const records::HelpTextRecord& record,
                            const std::string& text, std::ostream& err) {
  // The utility may leave bytes behind that the readable form has no words
  // for; say so rather than let a rebuilt file differ unnoticed.
  std::string again;
  // If the text does not parse, `again` stays empty and the note names byte 0.
  try {
    again = AsString(records::HelpTextRecordBytes(ParseHelpSource(text, path)));
  } catch (const SourceError&) {
  }
  const std::string original = AsString(records::HelpTextRecordBytes(record));
  if (again != original) {
    // Counts from 0: records that agree in their first ten bytes are reported as differing from
    // byte 10.
    size_t at = 0;
    while (at < again.size() && again[at] == original[at]) ++at;
    err << "vlfile: " << base::Printable(path)
        << ": note: made again from this text, the file would differ from byte " << at << " on\n";
  }
}

// `end` has to be in lower case, since only the path's characters are lowered. The length test
// also keeps the subtraction below from wrapping around.
bool EndsWith(const std::string& path, std::string_view end) {
  if (path.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    const char c = path[path.size() - end.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != end[i]) return false;
  }
  return true;
}

}  // namespace

int MakeScreen(const std::string& source, const std::string& target, std::ostream& err) {
  const auto text = ReadFileWhole(source);
  if (!text) {
    err << "vlfile: " << text.error() << "\n";
    return 1;
  }
  // A SourceError leaves the function here, before the save, so a faulty source does not touch the
  // target.
  const PageScreen screen = ParsePageSource(*text, source);
  const auto file = records::PageScreenFileBytes(screen.cells, screen.video_mode);
  if (const auto saved = SaveFileWhole(target, AsString(file)); !saved) {
    err << "vlfile: " << saved.error() << "\n";
    return 1;
  }
  return 0;
}

// Runs as MakeScreen does, with the same rule that parsing comes before saving.
int MakeHelp(const std::string& source, const std::string& target, std::ostream& err) {
  const auto text = ReadFileWhole(source);
  if (!text) {
    err << "vlfile: " << text.error() << "\n";
    return 1;
  }
  const auto record = ParseHelpSource(*text, source);
  if (const auto saved = SaveFileWhole(target, AsString(records::HelpTextRecordBytes(record)));
      !saved) {
    err << "vlfile: " << saved.error() << "\n";
    return 1;
  }
  return 0;
}

int PrintFile(const std::string& path, size_t rows, size_t cols, std::ostream& out,
              std::ostream& err) {
  const auto file = ReadFileWhole(path);
  if (!file) {
    err << "vlfile: " << file.error() << "\n";
    return 1;
  }
  // KindOf has already written the reason when it answers nothing, as have the two checks below;
  // repeating it here would report it twice.
  const auto kind = KindOf(path, *file, rows, cols, err);
  if (!kind) return 1;
  if (*kind == FileKind::kScreen) {
    const auto screen = CheckScreenFile(path, *file, rows, cols, err);
    if (!screen) return 1;
    out << PrintPageSource(*screen);
    return 0;
  }
  const auto record = CheckHelpFile(path, *file, err);
  if (!record) return 1;
  // Kept in a variable because the text is needed twice: for the output and for the comparison
  // after it.
  const std::string text = PrintHelpSource(*record);
  out << text;
  // The note does not change the status: a text that loses something still ends with 0.
  NoteWhatTheSourceLoses(path, *record, text, err);
  return 0;
}

// On success exactly one of the two members is set, which is how the caller tells a page from a
// help text.
std::optional<ShownFile> ReadShownFile(const std::string& path, size_t rows, size_t cols,
                                       std::ostream& err) {
  const auto file = ReadFileWhole(path);
  if (!file) {
    err << "vlfile: " << file.error() << "\n";
    return std::nullopt;
  }
  ShownFile shown;
  try {
    // The source endings are tested before KindOf, which knows made files only. A page source
    // brings its own size, so `rows` and `cols` are not passed on.
    if (EndsWith(path, ".page")) {
      shown.page = ParsePageSource(*file, path);
      return shown;
    }
    if (EndsWith(path, ".help")) {
      shown.help = ParseHelpSource(*file, path);
      return shown;
    }
  } catch (const SourceError& e) {
    err << "vlfile: " << base::Printable(e.what()) << "\n";
    return std::nullopt;
  }
  const auto kind = KindOf(path, *file, rows, cols, err);
  if (!kind) return std::nullopt;
  if (*kind == FileKind::kScreen) {
    // The check's empty result goes straight into the member, so testing the member tests the
    // file.
    shown.page = CheckScreenFile(path, *file, rows, cols, err);
    if (!shown.page) return std::nullopt;
  } else {
    shown.help = CheckHelpFile(path, *file, err);
    if (!shown.help) return std::nullopt;
  }
  return shown;
}

}  // namespace vantorel::vlfile
