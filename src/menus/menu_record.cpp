/*
 * Derives a menu's hot keys and width from its texts; HotKey and ChoosableCount read the stored
 * keys, so changed item texts need another PrepareMenu.
 */
#include "menus/menu_record.hpp"

#include <string>

namespace vantorel::vlu {

uint8_t MenuRecord::HotKey(int n) const {
  const std::string_view keys = HotKeys.View();
  if (n < 1 || static_cast<size_t>(n) > keys.size()) return kNoHotKey;
  return static_cast<uint8_t>(keys[static_cast<size_t>(n - 1)]);
}

uint8_t MenuRecord::ChoosableCount() const {
  uint8_t count = 0;
  for (const char key : HotKeys.View()) count += static_cast<uint8_t>(key) != kNoHotKey;
  return count;
}

uint8_t HotKeyOf(std::string_view item) {
  if (item.starts_with("  ")) return kNoHotKey;
  for (const char c : item) {
    // Lower-case letters are passed over, so "re-Read 2" gives 'R'.
    if (c == '*' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
      return static_cast<uint8_t>(c);
    }
  }
  return kNoHotKey;
}

void PrepareMenu(MenuRecord& menu) {
  std::string hot_keys;
  menu.Selected = 1;
  menu.Width = static_cast<int16_t>(menu.Title.View().size());
  for (int i = 1; i <= menu.ItemsInUse(); ++i) {
    const std::string_view item = menu.Item(i).View();
    if (static_cast<int16_t>(item.size()) > menu.Width) {
      menu.Width = static_cast<int16_t>(item.size());
    }
    // Appended even when it is kNoHotKey, so that byte n - 1 stays with item n; at most 21 bytes
    // go into the 30 that HotKeys holds.
    hot_keys += static_cast<char>(HotKeyOf(item));
  }
  menu.HotKeys.Assign(hot_keys);
}

}  // namespace vantorel::vlu
