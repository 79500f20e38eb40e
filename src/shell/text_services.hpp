#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::vlu {

// The text with the letters a..z made capitals; every other byte (code page
// 437 letters such as é included) stays as it is.
std::string UpperCaseText(std::string_view text);
// One character or key code the same way.
constexpr uint8_t UpperCaseChar(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace vantorel::vlu
