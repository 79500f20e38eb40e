// The page screen file reader on any bytes, read as the file of each screen
// size a machine has (and two tiny ones the fuzzer fills easily). The reader
// takes the image and the trailer from where they stand and calls the file
// sound only with the signature and a check sum that verifies; the writer
// makes the same bytes again from a sound file's image, and a sound file
// from any image. A sound file also goes through vlfile's readable form and
// back, which must give the same screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz_check.hpp"
#include "records/page_screen_file.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"

using namespace vantorel;

namespace {

namespace records = vantorel::records;
using records::PageScreenCheck;
using test::Require;

struct ScreenSize {
  size_t rows;
  size_t cols;
};
constexpr ScreenSize kSizes[] = {{1, 1}, {2, 3}, {25, 80}, {43, 80}, {50, 80}};

// The video modes vlfile's page source can say.
constexpr uint8_t kLastSourceMode = 127;

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void ThroughReadableForm(const records::PageScreenContents& contents, ScreenSize size) {
  vlfile::PageScreen screen;
  screen.rows = size.rows;
  screen.cols = size.cols;
  screen.video_mode = contents.trailer.VideoMode;
  screen.cells = contents.image;
  vlfile::PageScreen again;
  try {
    again = vlfile::ParsePageSource(vlfile::PrintPageSource(screen), "fuzz.page");
  } catch (const vlfile::SourceError&) {
    Require(false, "vlfile reads back the source it printed");
  }
  Require(again.rows == screen.rows && again.cols == screen.cols, "the source keeps the size");
  Require(again.video_mode == screen.video_mode, "the source keeps the video mode");
  Require(again.cells == screen.cells, "the source keeps every cell");
}

void ReadAs(std::span<const uint8_t> file, ScreenSize size) {
  const auto contents = records::ReadPageScreenFile(file, size.rows, size.cols);
  const size_t length = records::PageImageLength(size.rows, size.cols);
  if (file.size() < length + records::kFileTrailerLength) {
    Require(contents.check == PageScreenCheck::kTooShort, "a short file is too short");
    Require(contents.image.empty(), "a short file gives no image");
    return;
  }
  Require(contents.check != PageScreenCheck::kTooShort, "a long enough file is not too short");
  Require(SameBytes(contents.image, file.first(length)), "the image is the file's first bytes");
  Require(std::memcmp(&contents.trailer, file.data() + length, records::kFileTrailerLength) == 0,
          "the trailer follows the image");

  const auto written = records::PageScreenFileBytes(contents.image, contents.trailer.VideoMode);
  const auto reread = records::ReadPageScreenFile(written, size.rows, size.cols);
  Require(reread.check == PageScreenCheck::kSound, "a written file is sound");
  Require(reread.image == contents.image, "a written file holds its image");
  if (contents.check != PageScreenCheck::kSound) return;
  Require(SameBytes(written, file.first(length + records::kFileTrailerLength)),
          "a sound file is written again byte for byte");
  if (contents.trailer.VideoMode <= kLastSourceMode) ThroughReadableForm(contents, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  for (const ScreenSize& s : kSizes) ReadAs(file, s);
  return 0;
}
