/*
 * Turns a screen image into a page screen file and back: writing appends a signed trailer to the
 * image, reading splits the two again and grades what it found. Both directions use the same byte
 * sum. It covers the image alone, so a changed video mode byte does not show up in the check.
 */
#include "records/page_screen_file.hpp"

#include <cstring>

namespace vantorel::records {

uint16_t PageImageCheckSum(std::span<const uint8_t> image) {
  uint16_t sum = 0;
  for (uint8_t b : image) sum = static_cast<uint16_t>(sum + b);
  return sum;
}

std::vector<uint8_t> PageScreenFileBytes(std::span<const uint8_t> image, uint8_t video_mode) {
  FileTrailer trailer;
  trailer.VideoMode = video_mode;
  trailer.CheckSum.Set(PageImageCheckSum(image));
  SetFileSignature(trailer.Signature);

  std::vector<uint8_t> file(image.begin(), image.end());
  file.resize(image.size() + kFileTrailerLength);
  std::memcpy(file.data() + image.size(), &trailer, kFileTrailerLength);
  return file;
}

PageScreenContents ReadPageScreenFile(std::span<const uint8_t> file, size_t rows, size_t cols) {
  PageScreenContents contents;
  const size_t length = PageImageLength(rows, cols);
  // An image of 25 by 80 cells takes 4,000 bytes, so anything under 4,007 stops here. Both copies
  // below rely on this test to stay inside the file.
  if (file.size() < length + kFileTrailerLength) {
    contents.check = PageScreenCheck::kTooShort;
    return contents;
  }
  contents.image.assign(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
  std::memcpy(&contents.trailer, file.data() + length, kFileTrailerLength);
  if (!HasFileSignature(contents.trailer.Signature)) {
    contents.check = PageScreenCheck::kBadSignature;
  } else if (PageImageCheckSum(contents.image) != contents.trailer.CheckSum.Get()) {
    contents.check = PageScreenCheck::kBadCheckSum;
  } else {
    contents.check = PageScreenCheck::kSound;
  }
  return contents;
}

}  // namespace vantorel::records
