#pragma once

#include <cstdint>
#include <string>

#include "support/vterm_screen.hpp"

namespace vantorel::test {

// Where a hidden cursor stands does not matter.
inline std::string CursorIfShown(const VtermScreen& screen) {
  if (!screen.cursor_visible()) return "hidden";
  const VTermPos cursor = screen.CursorPosition();
  return std::to_string(cursor.row) + "," + std::to_string(cursor.col) + " shape " +
         std::to_string(screen.cursor_shape()) + (screen.cursor_blinks() ? " blinking" : "");
}

// What libvterm keeps in the right half of a wide glyph.
inline constexpr uint32_t kRightHalf = 0xFFFFFFFFu;

// The first cell (or the cursor) that two emulator screens show differently;
// empty when they show the same.
inline std::string Difference(const VtermScreen& a, const VtermScreen& b, int rows, int columns) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The right half of a wide glyph shows the glyph's left half, whatever
      // colours the emulator keeps for it.
      const bool a_right_half = a.Cell(row, column).chars[0] == kRightHalf;
      if (a_right_half && b.Cell(row, column).chars[0] == kRightHalf) continue;
      const std::string left = a.Describe(row, column);
      const std::string right = b.Describe(row, column);
      if (left != right) {
        return std::to_string(row) + "," + std::to_string(column) + ": " + left + " / " + right;
      }
    }
  }
  if (CursorIfShown(a) != CursorIfShown(b)) {
    return "cursor " + CursorIfShown(a) + " / " + CursorIfShown(b);
  }
  return "";
}

}  // namespace vantorel::test
