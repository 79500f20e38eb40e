#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/help_text_record.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/vlfile_command.hpp"

namespace vantorel::test {

// The demo application's sources, read as vlfile reads them, for tests
// that run the utility on the demo with directories of their own.
inline const std::filesystem::path kDemoSources = VLU_DEMO_SOURCE_DIR;

// The demo's schema with its directories on the test's drives: the disk
// directory T:\, the RAM directory R:\.
inline std::string DemoSchema() {
  const std::optional<std::string> text =
      vlfile::ReadWholeFile((kDemoSources / "DEMO.SCH").string());
  if (!text) throw std::runtime_error("no DEMO.SCH");
  std::string schema = std::regex_replace(*text, std::regex(R"(\ndisk[^\n]*)"), "\ndisk T:\\");
  return std::regex_replace(schema, std::regex(R"(\nram[^\n]*)"), "\nram R:\\");
}

// The image of a demo page, as vlfile makes its screen file.
inline std::vector<uint8_t> DemoImage(const std::string& title) {
  const std::filesystem::path source = kDemoSources / "pages" / (title + ".page");
  const std::optional<std::string> text = vlfile::ReadWholeFile(source.string());
  if (!text) throw std::runtime_error("no " + source.string());
  return vlfile::ParsePageSource(*text, source.string()).cells;
}

// Every demo help source as vlfile makes its file, by DOS name (BCCUST.H01).
inline std::map<std::string, std::string> DemoHelpFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kDemoSources / "help")) {
    const std::string source = entry.path().filename().string();
    const std::optional<std::string> text = vlfile::ReadWholeFile(entry.path().string());
    if (!text) throw std::runtime_error("cannot read " + source);
    const auto bytes =
        vantorel::records::HelpTextRecordBytes(vlfile::ParseHelpSource(*text, source));
    files["BC" + source.substr(0, source.size() - std::string(".help").size())] =
        std::string(bytes.begin(), bytes.end());
  }
  return files;
}

}  // namespace vantorel::test
