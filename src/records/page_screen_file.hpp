#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "records/file_trailer.hpp"

namespace vantorel::records {

// A page screen file is the image of one text screen, rows × cols cells of a
// character byte and an attribute byte, top row first, followed by a
// FileTrailer. Its length depends on the screen it was taken from, so a file
// read on a screen of another size fails its checks.
constexpr size_t PageImageLength(size_t rows, size_t cols) {
  return rows * cols * 2;
}

// The sum of the image bytes modulo 65,536.
uint16_t PageImageCheckSum(std::span<const uint8_t> image);

// The whole file for an image taken in `video_mode`.
std::vector<uint8_t> PageScreenFileBytes(std::span<const uint8_t> image, uint8_t video_mode);

enum class PageScreenCheck {
  kSound,
  kTooShort,      // fewer than the image and the trailer
  kBadSignature,  // length byte or letters
  kBadCheckSum,
};

struct PageScreenContents {
  PageScreenCheck check = PageScreenCheck::kTooShort;
  std::vector<uint8_t> image;  // empty when the file is too short
  FileTrailer trailer;
};

// Reads a file made on a screen of rows × cols: only its first image and
// trailer count, bytes after them are ignored.
PageScreenContents ReadPageScreenFile(std::span<const uint8_t> file, size_t rows, size_t cols);

}  // namespace vantorel::records
