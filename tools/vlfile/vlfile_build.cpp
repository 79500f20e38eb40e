/*
 * Builds the screen and help files of one schema in two passes. The first finds the source of each
 * page and of each of its fields, converts it and keeps the bytes in memory, counting faults as it
 * goes. The second creates the target folder and saves what was kept, and it runs only when no
 * fault was counted and at least one source was found. The target is the --out folder or, without
 * one, the schema's disk folder taken relative to the schema file.
 */
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "base/printable.hpp"
#include "instructor/schema.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"
#include "vlfile/vlfile_actions.hpp"
#include "vlfile/vlfile_files.hpp"

namespace vantorel::vlfile {
namespace {

namespace fs = std::filesystem;
namespace records = vantorel::records;

// A converted file waiting for the second pass: its full target path and the bytes to save there.
struct MadeFile {
  fs::path path;
  std::string bytes;
};

// The first of `name` beside the schema or in its `sub` folder.
std::optional<fs::path> FindSource(const fs::path& folder, const char* sub,
                                   const std::string& name) {
  // The order matters: a file beside the schema hides one of the same name in the subfolder.
  for (const fs::path& at : {folder / name, folder / sub / name}) {
    // With an error code the test does not throw; a candidate that cannot be examined counts as
    // absent.
    std::error_code ec;
    if (fs::is_regular_file(at, ec)) return at;
  }
  return std::nullopt;
}

// The schema's disk folder as a folder beside the schema: DATA\ is DATA/.
// A drive or a path from the root names no folder there.
std::optional<fs::path> DiskFolder(const fs::path& schema_folder, const std::string& disk) {
  // C:\DATA is refused for its colon and \DATA for its leading backslash, which leaves the caller
  // to ask for --out.
  if (disk.find(':') != std::string::npos || disk.starts_with('\\') || disk.starts_with('/')) {
    return std::nullopt;
  }
  std::string relative = disk;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return schema_folder / relative;
}

// The length is passed along, so zero bytes within the data are kept.
std::string AsString(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Turns the schema reader's "line N: ..." into "SCHEMA:N: ...".
std::string SchemaFault(const std::string& schema_path, const std::string& error) {
  if (error.starts_with("line ")) {
    const size_t colon = error.find(':');
    if (colon != std::string::npos) {
      return base::Printable(schema_path) + ":" + error.substr(5, colon - 5) + error.substr(colon);
    }
  }
  return base::Printable(schema_path) + ": " + error;
}

}  // namespace

int BuildSchema(const std::string& schema_path, const std::optional<std::string>& out_folder,
                std::ostream& err) {
  const auto schema = vli::LoadSchemaFile(schema_path);
  if (!schema) {
    err << "vlfile: " << SchemaFault(schema_path, schema.error()) << "\n";
    return 1;
  }
  fs::path folder = fs::path(schema_path).parent_path();
  // A schema named without a folder has an empty parent path; the current folder stands for it.
  if (folder.empty()) folder = ".";
  fs::path target;
  if (out_folder) {
    target = *out_folder;
  } else if (const auto disk = DiskFolder(folder, schema->disk)) {
    target = *disk;
  } else {
    err << "vlfile: " << base::Printable(schema_path) << ": the disk folder "
        << base::Printable(schema->disk) << " lies on no path beside the schema; --out DIR says "
        << "where the files go\n";
    return 1;
  }

  // Every source is read before anything is written, so that a fault in
  // one leaves the folder as it was.
  std::vector<MadeFile> made;
  int faults = 0;
  // Converts one source into `made`. A fault is reported and counted rather than ending the run,
  // so one build names the faulty sources of all pages.
  auto make = [&](const fs::path& source, const std::string& name, auto&& bytes_of) {
    const auto text = ReadFileWhole(source.string());
    if (!text) {
      err << "vlfile: " << text.error() << "\n";
      ++faults;
      return;
    }
    try {
      made.push_back({target / name, bytes_of(*text, source.string())});
    } catch (const SourceError& e) {
      err << "vlfile: " << base::Printable(e.what()) << "\n";
      ++faults;
    }
  };
  for (const auto& page : schema->pages) {
    // A page slot may be empty.
    if (!page) continue;
    // The prefix belongs to the made file, not to the source: with prefix AB, title CUST reads
    // CUST.page and makes ABCUST.SCR.
    const std::string stem = schema->prefix + page->title;
    if (const auto source = FindSource(folder, "pages", page->title + ".page")) {
      make(*source, stem + ".SCR", [](const std::string& text, const std::string& file) {
        const PageScreen screen = ParsePageSource(text, file);
        return AsString(records::PageScreenFileBytes(screen.cells, screen.video_mode));
      });
    }
    // Help is looked for even when the page has no .page source. Field 1 gives .H01, hence
    // CUST.H01.help; a field without a source is passed over and is no fault.
    for (int field = 1; field <= static_cast<int>(records::kFieldsPerPage); ++field) {
      char extension[8];
      std::snprintf(extension, sizeof extension, ".H%02d", field);
      const auto source = FindSource(folder, "help", page->title + extension + ".help");
      if (!source) continue;
      make(*source, stem + extension, [](const std::string& text, const std::string& file) {
        return AsString(records::HelpTextRecordBytes(ParseHelpSource(text, file)));
      });
    }
  }
  if (faults > 0) {
    err << "vlfile: " << base::Printable(schema_path) << ": nothing written, " << faults
        << (faults == 1 ? " source has a fault\n" : " sources have faults\n");
    return 1;
  }
  // Finding no source at all is a failure, so that a misplaced schema does not end as a silent
  // success.
  if (made.empty()) {
    err << "vlfile: " << base::Printable(schema_path)
        << ": no TITLE.page or TITLE.Hnn.help of its pages beside it or in its pages/ and help/ "
           "folders\n";
    return 1;
  }
  std::error_code ec;
  // Creates missing parent folders too; a folder that already exists is no error.
  fs::create_directories(target, ec);
  if (ec) {
    err << "vlfile: " << CannotMessage("make the folder", target.string(), ec.value()) << "\n";
    return 1;
  }
  // Files are saved one by one and the first failure ends the run; those saved before it stay.
  for (const MadeFile& file : made) {
    if (const auto saved = SaveFileWhole(file.path.string(), file.bytes); !saved) {
      err << "vlfile: " << saved.error() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace vantorel::vlfile
