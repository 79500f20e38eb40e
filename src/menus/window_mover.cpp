#include "menus/window_mover.hpp"

#include "platform/runtime/console.hpp"
#include "screen/frame_styles.hpp"
#include "screen/window_stack.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/keyboard_unit.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

// While a key repeats, each repeat moves two cells more than the one
// before, up to this step; from there on one more.
constexpr uint8_t kFastGrowthBelow = 8;
constexpr uint8_t kHelpTag = 2;

bool IsArrowScan(uint8_t scan) {
  return scan == keys::kUpScan || scan == keys::kDownScan || scan == keys::kLeftScan ||
         scan == keys::kRightScan;
}

}  // namespace

WindowMover::WindowMover(Services& services)
    : WindowMover(services.windows, services.keys.console(), services.keyboard_unit) {}

bool WindowMover::WaitForKeyOrRelease() {
  // Each look at the keyboard is a poll of the machine, which sleeps once
  // polls keep finding nothing; the release flag is set by the keyboard
  // interrupt that those polls let in.
  for (;;) {
    if (console_.KeyPressed()) return true;
    if (keyboard_unit_.KeyReleased()) return false;
  }
}

void WindowMover::MoveWindowByKeys(uint8_t& top, uint8_t& left) {
  const uint8_t cursor_x = console_.WhereX();
  const uint8_t cursor_y = console_.WhereY();
  console_.GotoXY(1, 1);

  // A release of a key pressed before the moving began says nothing of the
  // keys to come; and the first key moves one cell, as a key pressed after
  // a release does, whether or not a release has been seen.
  static_cast<void>(keyboard_unit_.KeyReleased());
  bool first_key = true;
  uint8_t step = 0;  // wraps after 255, as the byte it has always been
  uint8_t key = 0;
  do {
    if (WaitForKeyOrRelease()) {
      if (first_key) {
        step = 1;
      } else {
        ++step;
        if (step < kFastGrowthBelow) ++step;
      }
    } else {
      step = 1;  // the key was let go: the next press moves one cell
    }
    first_key = false;

    key = console_.ReadKey();
    if (key == 0) {
      switch (console_.ReadKey()) {
        case keys::kUpScan:
          windows_.MoveWindow(WindowShifter::kUp, step);
          break;
        case keys::kDownScan:
          windows_.MoveWindow(WindowShifter::kDown, step);
          break;
        case keys::kLeftScan:
          windows_.MoveWindow(WindowShifter::kLeft, step);
          break;
        case keys::kRightScan:
          windows_.MoveWindow(WindowShifter::kRight, step);
          break;
        default:
          key = ShowMoveHelp();
          break;
      }
    } else if (key != keys::kEnter && key != keys::kEsc) {
      key = ShowMoveHelp();
    }
  } while (key != keys::kEnter && key != keys::kEsc);

  top = windows_.CurrentWindow().Top;
  left = windows_.CurrentWindow().Left;
  console_.GotoXY(cursor_x, cursor_y);
}

uint8_t WindowMover::ShowMoveHelp() {
  constexpr uint8_t kHelpAttr = ColorAttr(0, 14);
  constexpr uint8_t kHelpFrameAttr = ColorAttr(0, 6);
  // A refused window (its box has been shown) counts as Enter: the moving goes on.
  if (!windows_.OpenWindow(kHelpTop, kHelpLeft, kHelpHeight, kHelpWidth, kHelpAttr, kHelpFrameAttr,
                           kDoubleTopSingleSideFrame, kHelpTag)) {
    return 0;
  }
  console_.Write("  Use Cursor Keys to reposition");
  console_.Write("\r\n");
  console_.Write("the window.  Press [ENTER] or");
  console_.Write("\r\n");
  console_.Write("Esc key when finished.");
  console_.Write("\a");

  uint8_t answer = 0;
  for (;;) {
    const uint8_t key = console_.ReadKey();
    if (key == 0) {
      const uint8_t scan = console_.ReadKey();
      if (IsArrowScan(scan)) {
        answer = scan;
        break;
      }
    } else if (key == keys::kEnter || key == keys::kEsc) {
      answer = 0;
      break;
    }
  }
  windows_.CloseWindow();
  return answer;
}

}  // namespace vantorel::vlu
