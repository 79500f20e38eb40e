#include "vlfile/vlfile_command.hpp"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "base/printable.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"

namespace vantorel::vlfile {
namespace {

namespace records = vantorel::records;

constexpr const char* kUsage =
    "usage: vlfile screen SOURCE OUT.SCR\n"
    "       vlfile help SOURCE OUT.Hnn\n"
    "       vlfile print [--rows R --cols C] FILE\n";

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string AsString(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

enum class FileKind { kUnknown, kScreen, kHelp };

FileKind KindByName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == ".SCR") return FileKind::kScreen;
  if (ext.size() == 4 && ext[1] == 'H' && std::isdigit(static_cast<unsigned char>(ext[2])) &&
      std::isdigit(static_cast<unsigned char>(ext[3]))) {
    return FileKind::kHelp;
  }
  return FileKind::kUnknown;
}

bool SignatureAt(const std::string& file, size_t at) {
  return file.size() >= at + 4 && file.compare(at, 4,
                                               "\x03"
                                               "AXL") == 0;
}

int MakeScreen(const std::string& source, const std::string& target, std::ostream& err) {
  const auto text = ReadWholeFile(source);
  if (!text) {
    err << "vlfile: cannot read " << base::Printable(source) << "\n";
    return 1;
  }
  const PageScreen screen = ParsePageSource(*text, source);
  const auto file = records::PageScreenFileBytes(screen.cells, screen.video_mode);
  if (!WriteFileWhole(target, AsString(file))) {
    err << "vlfile: cannot write " << base::Printable(target) << "\n";
    return 1;
  }
  return 0;
}

int MakeHelp(const std::string& source, const std::string& target, std::ostream& err) {
  const auto text = ReadWholeFile(source);
  if (!text) {
    err << "vlfile: cannot read " << base::Printable(source) << "\n";
    return 1;
  }
  const auto record = ParseHelpSource(*text, source);
  if (!WriteFileWhole(target, AsString(records::HelpTextRecordBytes(record)))) {
    err << "vlfile: cannot write " << base::Printable(target) << "\n";
    return 1;
  }
  return 0;
}

int PrintScreen(const std::string& path, const std::string& file, size_t rows, size_t cols,
                std::ostream& out, std::ostream& err) {
  const auto contents = records::ReadPageScreenFile(Bytes(file), rows, cols);
  switch (contents.check) {
    case records::PageScreenCheck::kSound:
      break;
    case records::PageScreenCheck::kTooShort:
      err << "vlfile: " << base::Printable(path) << ": shorter than a page screen of " << cols
          << " x " << rows << " ("
          << records::PageImageLength(rows, cols) + records::kFileTrailerLength << " bytes)\n";
      return 1;
    case records::PageScreenCheck::kBadSignature:
      err << "vlfile: " << base::Printable(path) << ": no signature after a page screen of " << cols
          << " x " << rows << "\n";
      return 1;
    case records::PageScreenCheck::kBadCheckSum:
      err << "vlfile: " << base::Printable(path)
          << ": the check sum does not match the screen image\n";
      return 1;
  }
  PageScreen screen;
  screen.rows = rows;
  screen.cols = cols;
  screen.video_mode = contents.trailer.VideoMode;
  screen.cells = contents.image;
  out << PrintPageSource(screen);
  return 0;
}

int PrintHelp(const std::string& path, const std::string& file, std::ostream& out,
              std::ostream& err) {
  if (file.size() < records::kHelpTextRecordLength) {
    err << "vlfile: " << base::Printable(path) << ": shorter than a help text record ("
        << records::kHelpTextRecordLength << " bytes)\n";
    return 1;
  }
  const auto bytes = Bytes(file).first<records::kHelpTextRecordLength>();
  const auto record = records::HelpTextRecordFromBytes(bytes);
  if (!records::IsSoundHelpTextRecord(record)) {
    err << "vlfile: " << base::Printable(path)
        << ": the signature or the check sum of the help text is wrong\n";
    return 1;
  }
  const std::string text = PrintHelpSource(record);
  out << text;
  // The utility may leave bytes behind that the readable form has no words
  // for; say so rather than let a rebuilt file differ unnoticed.
  std::string again;
  try {
    again = AsString(records::HelpTextRecordBytes(ParseHelpSource(text, path)));
  } catch (const SourceError&) {
  }
  const std::string original = AsString(bytes);
  if (again != original) {
    size_t at = 0;
    while (at < again.size() && again[at] == original[at]) ++at;
    err << "vlfile: " << base::Printable(path)
        << ": note: made again from this text, the file would differ from byte " << at << " on\n";
  }
  return 0;
}

int Print(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  size_t rows = 25;
  size_t cols = 80;
  std::string path;
  for (size_t i = 1; i < args.size(); ++i) {
    if ((args[i] == "--rows" || args[i] == "--cols") && i + 1 < args.size()) {
      size_t value = 0;
      for (char c : args[i + 1]) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 1000) {
          err << kUsage;
          return 2;
        }
        value = value * 10 + static_cast<size_t>(c - '0');
      }
      if (value == 0) {
        err << kUsage;
        return 2;
      }
      (args[i] == "--rows" ? rows : cols) = value;
      ++i;
    } else if (path.empty() && !args[i].starts_with("--")) {
      path = args[i];
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (path.empty()) {
    err << kUsage;
    return 2;
  }
  const auto file = ReadWholeFile(path);
  if (!file) {
    err << "vlfile: cannot read " << base::Printable(path) << "\n";
    return 1;
  }
  FileKind kind = KindByName(path);
  if (kind == FileKind::kUnknown) {
    const size_t image = records::PageImageLength(rows, cols);
    if (SignatureAt(*file, image + 3)) {
      kind = FileKind::kScreen;
    } else if (SignatureAt(*file, records::kHelpTextRecordLength - 4)) {
      kind = FileKind::kHelp;
    } else {
      err << "vlfile: " << base::Printable(path) << ": neither a page screen of " << cols << " x "
          << rows << " nor a help text file\n";
      return 1;
    }
  }
  return kind == FileKind::kScreen ? PrintScreen(path, *file, rows, cols, out, err)
                                   : PrintHelp(path, *file, out, err);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path temp = target;
  // Built by appending: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy
  // (a false -Wrestrict in its string code).
  std::string temp_name = ".";
  temp_name += target.filename().string();
  temp_name += ".vlfile-";
  temp_name += std::to_string(getpid());
  temp.replace_filename(temp_name);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

int RunVlfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.size() == 3 && args[0] == "screen") return MakeScreen(args[1], args[2], err);
    if (args.size() == 3 && args[0] == "help") return MakeHelp(args[1], args[2], err);
    if (!args.empty() && args[0] == "print") return Print(args, out, err);
  } catch (const SourceError& e) {
    // The message quotes words of the source, which may hold anything.
    err << "vlfile: " << base::Printable(e.what()) << "\n";
    return 1;
  }
  err << kUsage;
  return 2;
}

}  // namespace vantorel::vlfile
