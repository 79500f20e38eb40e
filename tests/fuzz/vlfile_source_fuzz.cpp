// vlfile's readers of page and help sources on any text. A source either
// is refused with its file and line or makes a screen or a sealed record;
// what it made is printed and read again to the same cells or bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "records/help_text_record.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"

using namespace vantorel;

namespace {

using test::Require;

void AsPageSource(std::string_view text) {
  vlfile::PageScreen screen;
  try {
    screen = vlfile::ParsePageSource(text, "fuzz.page");
  } catch (const vlfile::SourceError& e) {
    Require(e.line() >= 1, "a fault names a line");
    return;
  }
  Require(screen.cells.size() == screen.rows * screen.cols * 2, "a screen has all its cells");
  vlfile::PageScreen again;
  try {
    again = vlfile::ParsePageSource(vlfile::PrintPageSource(screen), "fuzz.page");
  } catch (const vlfile::SourceError&) {
    Require(false, "vlfile reads back the source it printed of a page");
  }
  Require(again.cells == screen.cells && again.video_mode == screen.video_mode,
          "a page comes back from its printed source cell for cell");
}

void AsHelpSource(std::string_view text) {
  records::HelpTextRecord record;
  try {
    record = vlfile::ParseHelpSource(text, "fuzz.help");
  } catch (const vlfile::SourceError& e) {
    Require(e.line() >= 1, "a fault names a line");
    return;
  }
  Require(records::IsSoundHelpTextRecord(record), "a help source makes a sound record");
  records::HelpTextRecord again;
  try {
    again = vlfile::ParseHelpSource(vlfile::PrintHelpSource(record), "fuzz.help");
  } catch (const vlfile::SourceError&) {
    Require(false, "vlfile reads back the source it printed of a help text");
  }
  Require(records::HelpTextRecordBytes(again) == records::HelpTextRecordBytes(record),
          "a help text comes back from its printed source byte for byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AsPageSource(text);
  AsHelpSource(text);
  return 0;
}
