#pragma once

#include <cstdint>

#include "records/comm_record.hpp"

namespace vantorel::vlu {

class Screen;
struct PageState;

// "-", "0" to "9", "A" to "Z" and "_": what a page title is made of.
[[nodiscard]] constexpr bool IsTitleCharacter(uint8_t c) {
  return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}
// A screen character as a title character: a to z upper-cased, anything
// else that is no title character made "-".
[[nodiscard]] uint8_t TitleCharacter(uint8_t screen_char);

// PageState::ScreenTitle := the four cells at the record's TitleRow and
// TitleColumn on the live screen, left to right, as title characters.
void ReadScreenTitle(Screen& screen, const vantorel::records::CommRecord& record, PageState& pages);

}  // namespace vantorel::vlu
