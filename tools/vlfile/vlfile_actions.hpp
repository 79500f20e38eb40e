#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "records/help_text_record.hpp"
#include "vlfile/page_source.hpp"

// The subcommands of vlfile, each given its words already checked. Each
// answers the exit status and says on `err` why it failed.
namespace vantorel::vlfile {

int MakeScreen(const std::string& source, const std::string& target, std::ostream& err);
int MakeHelp(const std::string& source, const std::string& target, std::ostream& err);
int PrintFile(const std::string& path, size_t rows, size_t cols, std::ostream& out,
              std::ostream& err);

enum class SourceKind { kPage, kHelp };
int NewSource(SourceKind kind, const std::string& path, bool force, std::ostream& err);
int BuildSchema(const std::string& schema_path, const std::optional<std::string>& out_folder,
                std::ostream& err);
int ShowFile(const std::string& path, size_t rows, size_t cols, std::ostream& err);

// What `show` draws: a page screen, or a help text over a blank screen.
struct ShownFile {
  std::optional<PageScreen> page;
  std::optional<vantorel::records::HelpTextRecord> help;
};
// A page screen or help text file, or the source of one (by the names
// *.page and *.help), read and checked; on failure the message is on `err`.
std::optional<ShownFile> ReadShownFile(const std::string& path, size_t rows, size_t cols,
                                       std::ostream& err);

}  // namespace vantorel::vlfile
