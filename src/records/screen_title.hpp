#pragma once

#include <cstdint>
#include <span>

#include "records/comm_record.hpp"
#include "records/fixed_text.hpp"

namespace vantorel::records {

// How a page title is read from the cells of a screen: the utility reads it
// from video memory, the Instructor from the screen of the application it
// hosts, and both must read the same title from the same cells.

// "-", "0" to "9", "A" to "Z" and "_": what a page title is made of.
[[nodiscard]] constexpr bool IsTitleCharacter(uint8_t c) {
  return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}
// A screen character as a title character: a to z upper-cased, anything
// else that is no title character made "-".
[[nodiscard]] constexpr uint8_t TitleCharacter(uint8_t screen_char) {
  const uint8_t c = screen_char >= 'a' && screen_char <= 'z'
                        ? static_cast<uint8_t>(screen_char - 'a' + 'A')
                        : screen_char;
  return IsTitleCharacter(c) ? c : static_cast<uint8_t>('-');
}

// The title in `cells` (kPageTitleCapacity cells of a character byte and an
// attribute byte, left to right, as video memory holds them): each character
// as a title character, always four of them.
[[nodiscard]] FixedText<kPageTitleCapacity> TitleFromCells(
    std::span<const uint8_t, 2 * kPageTitleCapacity> cells);

}  // namespace vantorel::records
