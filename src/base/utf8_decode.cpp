/*
 * Decodes one character from the front of a run of bytes. The lead byte fixes the length and the
 * limits of the second byte, then each further byte adds six bits.
 */
#include "base/utf8_decode.hpp"

#include <cstdint>

namespace vantorel::base {

Utf8Decoded DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {Utf8Decoded::Status::kCharacter, lead, 1};
  size_t length = 0;
  char32_t ch = 0;
  // The range of the second byte rules out overlong forms, surrogates and
  // values past U+10FFFF without decoding first.
  uint8_t second_min = 0x80, second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {};
  }
  for (size_t i = 1; i < length; ++i) {
    // Tested byte by byte, so a bad second byte is reported before a missing third: E0 80 is
    // invalid, while E2 82 is incomplete.
    if (i >= bytes.size()) return {Utf8Decoded::Status::kIncomplete, 0, 0};
    const auto next = static_cast<uint8_t>(bytes[i]);
    const uint8_t min = i == 1 ? second_min : 0x80;
    const uint8_t max = i == 1 ? second_max : 0xBF;
    if (next < min || next > max) return {};
    // E2 82 AC starts as 2h, becomes 82h and ends as 20ACh.
    ch = (ch << 6) | (next & 0x3F);
  }
  return {Utf8Decoded::Status::kCharacter, ch, length};
}

}  // namespace vantorel::base
