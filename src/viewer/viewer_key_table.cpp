// The page viewer's keys.
#include "pages/page_lookup.hpp"
#include "pages/page_stepping.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"
#include "viewer/cursor_moves.hpp"
#include "viewer/edit_at_cursor.hpp"
#include "viewer/page_viewer.hpp"

namespace vlu {

void PageViewer::PutCursor(uint8_t row, uint8_t col) {
  services_.screen.SetCursorPos(row, col);
}

// `quit` arrives holding the answer to the Esc question, so an Esc answered N reaches the default
// case and beeps like an unknown key.
void PageViewer::HandleKey(uint8_t key, uint8_t scan, bool& quit) {
  uint8_t row = 1;
  uint8_t col = 1;
  switch (key) {
    case 0:
      HandleExtendedKey(scan, quit);
      return;
    case keys::kEnter:
    case keys::kTab:
      NextField(services_, row, col);
      PutCursor(row, col);
      return;
    default:
      // Esc answered Y is the way out, and the one key that does not ring.
      if (!quit) services_.keys.Beep();
      return;
  }
}

// Sets `quit` but never clears it; the caller's loop tests it after the return.
void PageViewer::HandleExtendedKey(uint8_t scan, bool& quit) {
  uint8_t row = 1;
  uint8_t col = 1;
  switch (scan) {
    case keys::kUpScan:
    case keys::kDownScan:
    case keys::kLeftScan:
    case keys::kRightScan:
      // When the move is refused, `row` and `col` are not used and the cursor stays put.
      if (MoveCursorByKey(services_, display_page_, scan, row, col)) {
        // The place counts from the text window's corner, the whole screen
        // while the viewer runs.
        const vpc::Console& console = services_.keys.console();
        // Both counts start at 1, hence the -1: with the window's top at 3, row 5 in it is screen
        // row 3 - 1 + 5 = 7; with the top at 1 it stays 5.
        PutCursor(static_cast<uint8_t>(console.WindowTop() - 1 + row),
                  static_cast<uint8_t>(console.WindowLeft() - 1 + col));
      }
      return;
    case keys::kAltEScan:
      // The key list only leaves out the Alt-E line under the lock; the key itself can still be
      // typed, so it has to be refused here.
      if (services_.config.TraineeLock != 0) {
        services_.keys.Beep();
      } else {
        EditFieldAtCursor(services_);
      }
      return;
    case keys::kPgUpScan:
      // A step that cannot show a page ends the viewing without the question Esc asks.
      if (!ShowPreviousPage(services_)) quit = true;
      return;
    case keys::kPgDnScan:
      if (!ShowNextPage(services_)) quit = true;
      return;
    case keys::kHomeScan:
      FirstField(services_, row, col);
      PutCursor(row, col);
      return;
    case keys::kEndScan:
      LastField(services_, row, col);
      PutCursor(row, col);
      return;
    case keys::kShiftTabScan:
      PreviousField(services_, row, col);
      PutCursor(row, col);
      return;
    default:
      services_.keys.Beep();
      return;
  }
}

}  // namespace vlu
