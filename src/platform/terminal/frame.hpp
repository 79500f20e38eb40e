#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/video_bios.hpp"

namespace vantorel::vpc::term {

// What the display shows at one moment: the text cells of the active page,
// the hardware cursor, and how attribute bit 7 is to be read.
struct Frame {
  int columns = 80;
  int rows = 25;
  // Character and attribute byte of each cell, row after row, as in video memory.
  std::vector<uint8_t> cells;
  CursorState cursor;
  bool blink_enabled = true;  // bit 7 blinks; otherwise it selects a bright background
  bool blink_visible = true;  // the blink phase: blinking characters are shown now
  bool monochrome = false;    // mode 7: underline, intensity, reverse and invisible

  uint8_t Char(int row, int column) const { return cells[2 * (row * columns + column)]; }
  uint8_t Attr(int row, int column) const { return cells[2 * (row * columns + column) + 1]; }
};

}  // namespace vantorel::vpc::term
