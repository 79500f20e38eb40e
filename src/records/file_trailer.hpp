#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/fixed_text.hpp"
#include "records/le_word.hpp"

namespace vantorel::records {

// The three letters that end every page screen file and help text file,
// stored as a text of length 3.
inline constexpr std::string_view kFileSignature = "AXL";

// The 7 bytes that close a page screen file: the video mode the image was
// taken in, the image's check sum and the signature. A help text record ends
// in the same shape, with its reserved byte in place of the mode.
struct FileTrailer {
  uint8_t VideoMode = 0;
  LeWord CheckSum;
  FixedText<3> Signature;
};

inline constexpr size_t kFileTrailerLength = 7;
static_assert(sizeof(FileTrailer) == kFileTrailerLength);
static_assert(offsetof(FileTrailer, CheckSum) == 1);
static_assert(offsetof(FileTrailer, Signature) == 3);

constexpr void SetFileSignature(FixedText<3>& signature) {
  signature.Assign(kFileSignature);
}

// The length byte counts: a length of 4 over the same letters is no
// signature, nor are the letters in lower case.
constexpr bool HasFileSignature(const FixedText<3>& signature) {
  return signature.length == kFileSignature.size() && signature.View() == kFileSignature;
}

}  // namespace vantorel::records
