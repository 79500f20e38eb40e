#include "menus/pick_menus.hpp"

#include "platform/runtime/console.hpp"
#include "screen/frame_styles.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"
#include "shell/text_services.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kSpace = ' ';
constexpr uint8_t kMoveKey = '*';
// The title's alignment, as the menus have always passed it: anything that
// is not left or right centres.
constexpr uint8_t kTitleAlign = 11;

// The first item whose hot key is `key`, or 0. The mark of an item without
// a hot key is not a hot key: typing that character chooses nothing.
int ItemWithHotKey(const MenuRecord& menu, uint8_t key) {
  if (key == kNoHotKey) return 0;
  const std::string_view keys = menu.HotKeys.View();
  const size_t at = keys.find(static_cast<char>(key));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The columns inside the frame: the menu's width, or more where the footer
// would run past the window, whose save area would not give those cells
// back. The footer starts a column in from the frame's corner, so one as
// long as the width ends on the other corner and covers it, as every field
// menu's does; such a window keeps its width.
int InsideWidth(const MenuRecord& menu) {
  const int footer = static_cast<int>(menu.Footer.View().size());
  return menu.Width >= footer ? menu.Width : footer;
}

}  // namespace

uint8_t ChoiceOf(const MenuRecord& menu, uint8_t key) {
  uint8_t choice = 0;
  for (const char c : menu.HotKeys.View()) {
    const auto hot_key = static_cast<uint8_t>(c);
    if (hot_key != kNoHotKey) ++choice;
    if (hot_key == key) break;
  }
  return choice;
}

PickMenus::PickMenus(Screen& screen, WindowStack& windows, vpc::Console& console,
                     KeyboardUnit& keyboard_unit)
    : screen_(screen),
      windows_(windows),
      console_(console),
      mover_(windows, console, keyboard_unit) {}

PickMenus::PickMenus(Services& services)
    : PickMenus(services.screen, services.windows, services.keys.console(),
                services.keyboard_unit) {}

MenuAnswer PickMenus::PickMenu(MenuRecord& menu) {
  const uint8_t write_row = screen_.WritePosRow();
  const uint8_t write_col = screen_.WritePosCol();
  const AttrWord normal = ColorAttr(menu.TextFore, menu.TextBack);
  const AttrWord highlight = ColorAttr(menu.TextBack, menu.TextFore);
  const uint16_t cursor_shape = screen_.cursor().Shape();
  screen_.cursor().SetVisibility(kHiddenCursor);

  MenuAnswer answer;
  answer.key = keys::kEsc;
  if (menu.IsOpen || ShowMenu(menu, normal)) {
    const EndKey end = RunKeys(menu, normal, highlight);
    answer.extended = end.extended;
    answer.key = end.key;
    if (menu.CloseOnExit) {
      windows_.CloseWindow();
      menu.IsOpen = false;
    }
  }

  screen_.cursor().SetShape(cursor_shape);
  answer.choice = ChoiceOf(menu, answer.key);
  screen_.SetWritePos(write_row, write_col);
  return answer;
}

bool PickMenus::ShowMenu(MenuRecord& menu, AttrWord normal) {
  const int items = menu.ItemsInUse();
  if (!windows_.OpenWindow(menu.Top, menu.Left, static_cast<uint8_t>(items + 2),
                           static_cast<uint8_t>(InsideWidth(menu) + 2), normal,
                           ColorAttr(menu.FrameFore, menu.FrameBack), kDoubleTopSingleSideFrame,
                           kMenuTag)) {
    return false;
  }
  windows_.WindowTitle(WindowStack::kTopEdge, kTitleAlign, menu.Title.View());
  windows_.WindowTitle(WindowStack::kBottomEdge, WindowStack::kAlignLeft, menu.Footer.View());
  // The window's inside top-left, where the open put the cursor.
  const uint8_t row = screen_.cursor().Row();
  const uint8_t col = screen_.cursor().Col();
  for (int i = 1; i <= items; ++i) {
    screen_.WriteText(static_cast<uint8_t>(row + i - 1), col, kCharsOnly, menu.Item(i).View());
  }
  menu.IsOpen = true;
  return true;
}

void PickMenus::Paint(const MenuRecord& menu, int item, AttrWord attr) {
  if (item < 1 || item > menu.ItemsInUse() || InsideWidth(menu) < 1) return;
  screen_.PaintRegion(static_cast<uint8_t>(menu.Top + item), static_cast<uint8_t>(menu.Left + 1), 1,
                      static_cast<uint8_t>(InsideWidth(menu)), attr);
}

void PickMenus::Step(MenuRecord& menu, int direction, AttrWord normal, AttrWord highlight) {
  const int items = menu.ItemsInUse();
  // With nothing to choose nothing is highlighted.
  if (menu.ChoosableCount() == 0) return;
  Paint(menu, menu.Selected, normal);
  int selected = menu.Selected;
  for (int tries = 0; tries < items; ++tries) {
    if (direction > 0) {
      selected = selected >= items ? 1 : selected + 1;
    } else {
      selected = selected <= 1 ? items : selected - 1;
    }
    if (menu.Choosable(selected)) break;
  }
  menu.Selected = static_cast<int16_t>(selected);
  Paint(menu, menu.Selected, highlight);
}

void PickMenus::StepOrBell(MenuRecord& menu, int direction, AttrWord normal, AttrWord highlight) {
  // In a menu with nothing to choose (a page without fields) the keys that
  // move the highlight mean nothing, and say so as every such key does.
  if (menu.ChoosableCount() == 0) {
    Bell();
    return;
  }
  Step(menu, direction, normal, highlight);
}

void PickMenus::Bell() {
  console_.Write("\a");
}

PickMenus::EndKey PickMenus::RunKeys(MenuRecord& menu, AttrWord normal, AttrWord highlight) {
  const int items = menu.ItemsInUse();
  // A selection left outside the items (the menu was refilled with fewer)
  // starts again at the first.
  if (menu.Selected < 1 || menu.Selected > items) menu.Selected = 1;
  if (!menu.Choosable(menu.Selected)) {
    Step(menu, +1, normal, highlight);
  } else {
    Paint(menu, menu.Selected, highlight);
  }

  for (;;) {
    uint8_t key = UpperCaseChar(console_.ReadKey());

    // Enter chooses the highlighted item; on a `*` item it moves the menu.
    // Without an item that can be chosen, Enter is a key like any other.
    if (key == keys::kEnter && menu.Choosable(menu.Selected)) {
      key = menu.HotKey(menu.Selected);
      if (key != kMoveKey) return {false, key};
    }

    if (key != 0) {
      if (const int item = ItemWithHotKey(menu, key); item != 0) {
        Paint(menu, menu.Selected, normal);
        menu.Selected = static_cast<int16_t>(item);
        Paint(menu, menu.Selected, highlight);
        if (key != kMoveKey) return {false, key};
      }
    }

    const std::optional<EndKey> end = key == 0
                                          ? ScanKey(menu, console_.ReadKey(), normal, highlight)
                                          : CharacterKey(menu, key, normal, highlight);
    if (end) return *end;
  }
}

std::optional<PickMenus::EndKey> PickMenus::ScanKey(MenuRecord& menu, uint8_t scan, AttrWord normal,
                                                    AttrWord highlight) {
  switch (scan) {
    case keys::kDownScan:
      StepOrBell(menu, +1, normal, highlight);
      break;
    case keys::kUpScan:
      StepOrBell(menu, -1, normal, highlight);
      break;
    case keys::kLeftScan:
    case keys::kRightScan:
      if (menu.SideKeysExit) return EndKey{true, scan};
      break;
    default:
      if (menu.ExitKeys.test(scan)) return EndKey{true, scan};
      Bell();
      break;
  }
  return std::nullopt;
}

std::optional<PickMenus::EndKey> PickMenus::CharacterKey(MenuRecord& menu, uint8_t key,
                                                         AttrWord normal, AttrWord highlight) {
  switch (key) {
    case kSpace:
      StepOrBell(menu, +1, normal, highlight);
      break;
    case keys::kEsc:
      return EndKey{false, keys::kEsc};
    case kMoveKey:
      // The record follows the moved window.
      mover_.MoveWindowByKeys(menu.Top, menu.Left);
      screen_.cursor().SetVisibility(kHiddenCursor);
      Step(menu, +1, normal, highlight);
      break;
    default:
      Bell();
      break;
  }
  return std::nullopt;
}

}  // namespace vantorel::vlu
