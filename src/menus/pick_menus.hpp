#pragma once

#include <cstdint>
#include <optional>

#include "menus/menu_record.hpp"
#include "menus/window_mover.hpp"
#include "screen/screen_state.hpp"

namespace vantorel::vpc {
class Console;
}

namespace vantorel::vlu {

class KeyboardUnit;
class Screen;
class WindowStack;
struct Services;

// How a pick menu ended.
struct MenuAnswer {
  // key is the scan code of an extended key: a member of the menu's
  // ExitKeys, or Left or Right where SideKeysExit is set.
  bool extended = false;
  // The chosen item's hot key, 27 for Esc, or the scan code (extended).
  uint8_t key = 0;
  // The place of the item whose hot key is key among the items that can be
  // chosen; the number of those items when no hot key is key.
  uint8_t choice = 0;

  friend bool operator==(const MenuAnswer&, const MenuAnswer&) = default;
};

// The pick menus: a framed window on the stack listing a menu's items, one
// highlighted, chosen with the arrow keys, the space bar, Enter or an item's
// hot key, and moved with `*`. Everything a menu keeps between calls lives
// in its MenuRecord; this object holds only the services it draws and reads
// keys with, so a command makes one from its Services when it needs it.
class PickMenus {
 public:
  // The menu window's tag on the stack.
  static constexpr uint8_t kMenuTag = 2;

  PickMenus(Screen& screen, WindowStack& windows, vpc::Console& console,
            KeyboardUnit& keyboard_unit);
  explicit PickMenus(Services& services);

  // Shows the menu (unless it is still open from the last call), lets the
  // user choose, and closes it again when CloseOnExit is set. The cursor
  // shape and the write position are as they were before. Where the stack
  // refuses the menu window (its box has been shown) the answer is that of
  // Esc, and nothing is drawn or closed. The window is Width columns inside
  // its frame, or wider where the footer would otherwise run past it.
  // A menu without items (a page without fields) is its frame with the
  // title and the footer, and nothing is highlighted: Esc, the exit keys
  // and, with SideKeysExit, Left and Right end it; `*` moves it; Enter, Up,
  // Down, the space bar and every other key ring.
  [[nodiscard]] MenuAnswer PickMenu(MenuRecord& menu);

 private:
  struct EndKey {
    bool extended;
    uint8_t key;
  };

  // Opens the menu window and writes the title, the footer and the items;
  // false when the stack refused the window.
  bool ShowMenu(MenuRecord& menu, AttrWord normal);
  EndKey RunKeys(MenuRecord& menu, AttrWord normal, AttrWord highlight);
  // What an extended key (its scan code) or a character key does; the end
  // of the menu where the key ends it.
  std::optional<EndKey> ScanKey(MenuRecord& menu, uint8_t scan, AttrWord normal,
                                AttrWord highlight);
  std::optional<EndKey> CharacterKey(MenuRecord& menu, uint8_t key, AttrWord normal,
                                     AttrWord highlight);
  void Paint(const MenuRecord& menu, int item, AttrWord attr);
  // Moves the highlight to the next (or previous) item that can be chosen,
  // round from the last item to the first; at most once round the menu.
  void Step(MenuRecord& menu, int direction, AttrWord normal, AttrWord highlight);
  // Step, or a bell where no item can be chosen.
  void StepOrBell(MenuRecord& menu, int direction, AttrWord normal, AttrWord highlight);
  void Bell();

  Screen& screen_;
  WindowStack& windows_;
  vpc::Console& console_;
  WindowMover mover_;
};

// The place of the item whose hot key is `key` among the items that can be
// chosen, or the number of those items when none has it.
[[nodiscard]] uint8_t ChoiceOf(const MenuRecord& menu, uint8_t key);

}  // namespace vantorel::vlu
