#pragma once

#include <cstdint>

namespace vantorel::vlu {

class KeyboardServices;
class Screen;

// For the four arrow keys (their scan codes): the place one cell on from the
// hardware cursor of BIOS display page `display_page`, inside the current
// text window. Up and Down wrap from one edge row to the other in the same
// column; Left and Right run on along the rows, from the window's top-left
// cell to its bottom-right cell and back. The place is answered 1-based,
// relative to the window's top-left corner. False for any other key, and
// `row` and `col` are then left alone. A cursor outside the window starts
// from the window's nearest cell.
[[nodiscard]] bool MoveCursorByKey(Screen& screen, KeyboardServices& keys, uint8_t display_page,
                                   uint8_t key, uint8_t& row, uint8_t& col);

}  // namespace vantorel::vlu
