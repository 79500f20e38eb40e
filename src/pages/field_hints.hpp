#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

class Screen;
struct PageState;
struct Services;

inline constexpr uint8_t kCheckmark = 0xFB;
inline constexpr std::string_view kHintsAtCheckmarks = "Help is available at blinking checkmarks.";
inline constexpr std::string_view kHintsTitleBlinks = "Four character page title is blinking.";
inline constexpr std::string_view kHintsPressAnyKey = "Press any key to continue.";

// The attribute of the screen cell with bit 7, blink, set; its colours stay.
[[nodiscard]] uint8_t BlinkingAttr(Screen& screen, uint8_t row, uint8_t col);

// The mark of a field with help: a blinking checkmark in the colours of its
// cell, at `row`, `col` counted from 1. Nothing where the cell lies off the
// screen.
void MarkFieldCell(Screen& screen, uint8_t row, uint8_t col);

// Shows where help can be edited on page CurrentPage: the page title
// blinks, every present field's cell shows a blinking checkmark, and a box
// explaining it flashes a second on and a second off until a key is
// pressed. The key is discarded and the screen comes back as it was; the
// page image buffer keeps the screen meanwhile, and CurrentField is left at
// 21. Marks whose place lies off the screen are left out: the screen is
// all that comes back. Without a page image buffer it only beeps.
void ShowFieldHints(Services& services, PageState& pages);

}  // namespace vantorel::vlu
