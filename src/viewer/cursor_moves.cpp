/*
 * Works out where an arrow key would take the cursor without moving it: the hardware position
 * becomes a 0-based place in the text window, is stepped with wrap-around, and goes back 1-based.
 */
#include "viewer/cursor_moves.hpp"

#include <algorithm>

#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"

namespace vantorel::vlu {
namespace {

struct Place {
  int row;  // 0-based inside the window
  int col;
};

}  // namespace

bool MoveCursorByKey(Screen& screen, KeyboardServices& keys, uint8_t display_page, uint8_t key,
                     uint8_t& row, uint8_t& col) {
  if (key != keys::kUpScan && key != keys::kDownScan && key != keys::kLeftScan &&
      key != keys::kRightScan) {
    return false;
  }
  const vpc::Console& console = keys.console();
  // Window edges count from 1 and include both ends: rows 5 to 20 give top 4 and height 16.
  const int top = console.WindowTop() - 1;
  const int left = console.WindowLeft() - 1;
  const int height = console.WindowBottom() - top;
  const int width = console.WindowRight() - left;
  uint8_t cursor_row = 1;
  uint8_t cursor_col = 1;
  screen.cursor().PagePos(display_page, cursor_row, cursor_col);
  // With top 4, a cursor on screen row 3 gives -2, which is clamped to 0; the steps below rely on
  // a place inside the window.
  Place at{std::clamp(cursor_row - 1 - top, 0, height - 1),
           std::clamp(cursor_col - 1 - left, 0, width - 1)};

  switch (key) {
    case keys::kUpScan:
      at.row = at.row == 0 ? height - 1 : at.row - 1;
      break;
    case keys::kDownScan:
      at.row = at.row == height - 1 ? 0 : at.row + 1;
      break;
    case keys::kLeftScan:
      if (at.col > 0) {
        --at.col;
      } else {
        // From the top-left cell both coordinates wrap, giving the bottom-right cell.
        at.col = width - 1;
        at.row = at.row == 0 ? height - 1 : at.row - 1;
      }
      break;
    default:  // Right
      if (at.col < width - 1) {
        ++at.col;
      } else {
        at.col = 0;
        at.row = at.row == height - 1 ? 0 : at.row + 1;
      }
      break;
  }
  row = static_cast<uint8_t>(at.row + 1);
  col = static_cast<uint8_t>(at.col + 1);
  return true;
}

}  // namespace vantorel::vlu
