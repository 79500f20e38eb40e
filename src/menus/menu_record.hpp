#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/fixed_text.hpp"
#include "shell/keyboard_services.hpp"

namespace vantorel::vlu {

inline constexpr size_t kMenuTextCapacity = 30;
inline constexpr int kMaxMenuItems = 21;
// The hot key of an item that cannot be chosen (a separator or a heading).
inline constexpr uint8_t kNoHotKey = 0xB3;

// A text of a menu: one length byte and up to 30 characters; longer texts are cut.
using MenuText = vantorel::records::FixedText<kMenuTextCapacity>;

// One pick menu, owned and filled by the part of the program that shows it.
// The caller fills Left to Items, ExitKeys, SideKeysExit and CloseOnExit,
// leaves IsOpen false and calls PrepareMenu once; PickMenu keeps Selected,
// Top, Left and IsOpen up to date, so that a menu comes back as it was left.
struct MenuRecord {
  uint8_t Left = 1;  // column of the left frame edge
  uint8_t Top = 1;   // row of the top frame line
  uint8_t ItemCount = 0;
  uint8_t TextFore = 0;
  uint8_t TextBack = 0;
  uint8_t FrameFore = 0;
  uint8_t FrameBack = 0;
  MenuText Title;   // centred on the top frame line
  MenuText Footer;  // on the bottom frame line from column Left + 2
  std::array<MenuText, kMaxMenuItems> Items{};
  int16_t Width = 0;          // the widest of Title and the items
  KeySet ExitKeys;            // scan codes of the extended keys that end the menu
  MenuText HotKeys;           // one per item: its hot key, or kNoHotKey
  bool SideKeysExit = false;  // Left and Right end the menu
  int16_t Selected = 0;       // the highlighted item, 1-based
  bool CloseOnExit = true;
  bool IsOpen = false;

  // Item n, counted from 1.
  MenuText& Item(int n) { return Items.at(static_cast<size_t>(n - 1)); }
  const MenuText& Item(int n) const { return Items.at(static_cast<size_t>(n - 1)); }
  // The items in use: ItemCount, but never more than the record holds.
  [[nodiscard]] int ItemsInUse() const {
    return ItemCount < kMaxMenuItems ? ItemCount : kMaxMenuItems;
  }
  // The hot key of item n, or kNoHotKey for an item without one or beyond HotKeys.
  [[nodiscard]] uint8_t HotKey(int n) const;
  [[nodiscard]] bool Choosable(int n) const { return HotKey(n) != kNoHotKey; }
  // The number of items that can be chosen.
  [[nodiscard]] uint8_t ChoosableCount() const;
};

// The hot key of an item's text: none when it begins with two spaces,
// otherwise its first `*`, digit or capital letter; kNoHotKey for none.
[[nodiscard]] uint8_t HotKeyOf(std::string_view item);

// Readies a filled menu for its first PickMenu: Width, HotKeys, and the
// first item selected.
void PrepareMenu(MenuRecord& menu);

}  // namespace vantorel::vlu
