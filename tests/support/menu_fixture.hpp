#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "menus/menu_record.hpp"
#include "menus/pick_menus.hpp"
#include "menus/window_mover.hpp"
#include "platform/pc/keyboard.hpp"
#include "shell/keyboard_unit.hpp"
#include "support/window_fixture.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// The BIOS teletype bell that BEL sounds (the menus' beep).
inline constexpr uint32_t kBellHz = 896;

// A window stack on the patterned screen, with the keyboard unit's release
// hook in place and the pick menus and the window mover on it.
struct MenuFixture : WindowFixture {
  explicit MenuFixture(const vpc::MachineProfile& profile = Profile("vga"))
      : WindowFixture(profile),
        keyboard_unit(pc.runtime()),
        menus(screen, stack, pc.runtime().console(), keyboard_unit),
        mover(stack, pc.runtime().console(), keyboard_unit) {
    keyboard_unit.Start();
  }

  int TonesOf(uint32_t hz) {
    int n = 0;
    for (const vpc::Tone& t : pc.Tones()) n += t.frequency_hz == hz;
    return n;
  }
  int Bells() { return TonesOf(kBellHz); }

  KeyboardUnit keyboard_unit;
  PickMenus menus;
  WindowMover mover;
};

// A menu in the utilities menu's colours (0 on 2, frame 1 on 3) at (top,
// left), ending on Esc only, closed on exit; prepared.
inline MenuRecord MakeMenu(std::initializer_list<std::string_view> items, uint8_t top = 5,
                           uint8_t left = 10) {
  MenuRecord menu;
  menu.Left = left;
  menu.Top = top;
  menu.ItemCount = static_cast<uint8_t>(items.size());
  menu.TextFore = 0;
  menu.TextBack = 2;
  menu.FrameFore = 1;
  menu.FrameBack = 3;
  menu.Title.Assign(" TEST MENU ");
  menu.Footer.Assign(" Esc = HELP ");
  int n = 0;
  for (std::string_view item : items) menu.Item(++n).Assign(item);
  menu.ExitKeys = MakeKeySet({0x1B});
  menu.SideKeysExit = false;
  menu.CloseOnExit = true;
  menu.IsOpen = false;
  PrepareMenu(menu);
  return menu;
}

// The physical events of a grey cursor key going down (a press, or a
// repeat while it is held) or coming up.
inline std::vector<vpc::KeyEvent> GreyKeyDown(uint8_t scan) {
  return {{scan, true, false}};
}
inline std::vector<vpc::KeyEvent> GreyKeyUp(uint8_t scan) {
  return {{scan, true, true}};
}

}  // namespace vantorel::test
