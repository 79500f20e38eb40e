#pragma once

#include <array>
#include <cstdint>

#include "screen/screen.hpp"

namespace vantorel::vlu {

// The eight characters of a frame, in the order the table keeps them.
struct FrameChars {
  uint8_t top_left, top, top_right, left, right, bottom_left, bottom, bottom_right;
};

inline constexpr uint8_t kFrameStyleCount = 14;
// Rows 1..14 of the frame table; style 0 is "no frame" and has no row.
extern const std::array<FrameChars, kFrameStyleCount> kFrameTable;

// The style the system draws its own boxes and menus in.
inline constexpr uint8_t kDoubleTopSingleSideFrame = 4;

// An attribute byte from plain colour numbers, without the blink bit (a
// background of 8-15 loses its high bit).
constexpr uint8_t ColorAttr(uint8_t fore, uint8_t back) {
  return static_cast<uint8_t>((fore + back * 16) & 0x7F);
}

// Draws a box without touching the window stack: the frame of `style` in
// `frame_attr` and a blank inside in `attr`; style 0 blanks the whole box.
// Nothing is drawn when the box is under 2 rows or 2 columns. A style above
// the table's last row draws its frame in blanks.
void DrawBox(Screen& screen, uint8_t top, uint8_t left, uint8_t height, uint8_t width,
             AttrWord attr, AttrWord frame_attr, uint8_t style);

}  // namespace vantorel::vlu
