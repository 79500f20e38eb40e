/*
 * Shows a centred pick menu over a screen image and turns the user's key into one of the
 * Instructor's entries, or none. RunInstructorMenu first filters the entries by the lock and help
 * states, then builds the menu from that list and runs it on a popup machine. The same filtered
 * list translates the answer back, so an entry that was not offered cannot be returned.
 */
#include "popup/instructor_menu.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "menus/menu_record.hpp"
#include "menus/pick_menus.hpp"
#include "popup/popup_machine.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"

namespace vantorel::popup {
namespace {

struct MenuEntry {
  InstructorEntry entry;
  std::string_view text;  // its hot key is its first capital letter
  bool locked_too;        // offered while the system is locked for trainee use
};

constexpr std::array kEntries = {
    MenuEntry{InstructorEntry::kRecordPage, "Record this page", false},
    MenuEntry{InstructorEntry::kShowFieldHelp, "Show field help", true},
    MenuEntry{InstructorEntry::kWhereIsHelp, "Where is help", true},
    MenuEntry{InstructorEntry::kAddField, "Add a field at the cursor", false},
    MenuEntry{InstructorEntry::kDisableHelp, "Disable help", false},
    MenuEntry{InstructorEntry::kEnableHelp, "Enable help", false},
};

constexpr std::string_view kTitle = " INSTRUCTOR ";
constexpr std::string_view kFooter = " Esc = Close ";

std::vector<MenuEntry> Offered(bool trainee_lock, bool help_enabled) {
  std::vector<MenuEntry> offered;
  for (const MenuEntry& e : kEntries) {
    if (trainee_lock && !e.locked_too) continue;
    // Skips the entry that would change nothing, so just one of the help switches is offered: five
    // entries when unlocked, two when locked.
    if (e.entry == (help_enabled ? InstructorEntry::kEnableHelp : InstructorEntry::kDisableHelp)) {
      continue;
    }
    offered.push_back(e);
  }
  return offered;
}

// The message box's colours, whose backgrounds are kept times 16, as the
// menu's colour numbers.
vlu::MenuRecord BuildMenu(const std::vector<MenuEntry>& offered,
                          const vantorel::records::ConfigRecord& config,
                          const vlu::ScreenState& screen) {
  vlu::MenuRecord menu;
  menu.ItemCount = static_cast<uint8_t>(offered.size());
  const vantorel::records::MessageBoxSettings& colours = config.MessageBox;
  menu.TextFore = colours.TextFore;
  // The menu takes a plain colour number, so 70h becomes 7.
  menu.TextBack = static_cast<uint8_t>(colours.TextBack >> 4);
  menu.FrameFore = colours.FrameFore;
  menu.FrameBack = static_cast<uint8_t>(colours.FrameBack >> 4);
  menu.Title.Assign(kTitle);
  menu.Footer.Assign(kFooter);
  for (size_t i = 0; i < offered.size(); ++i) {
    menu.Item(static_cast<int>(i) + 1).Assign(offered[i].text);
  }
  menu.CloseOnExit = true;
  vlu::PrepareMenu(menu);
  // Centred on the screen, frame included.
  const int width = menu.Width + 2;
  const int height = menu.ItemCount + 2;
  menu.Left = static_cast<uint8_t>(std::max(1, screen.ScreenCols / 2 - width / 2 + 1));
  menu.Top = static_cast<uint8_t>(std::max(1, screen.ScreenRows / 2 - height / 2 + 1));
  return menu;
}

}  // namespace

std::optional<InstructorEntry> RunInstructorMenu(const PcImage& image,
                                                 const vantorel::records::ConfigRecord& config,
                                                 bool trainee_lock, bool help_enabled,
                                                 KeySource& keys) {
  PopupMachine machine(image, config);
  vlu::Services& services = machine.services();
  const std::vector<MenuEntry> offered = Offered(trainee_lock, help_enabled);
  vlu::MenuRecord menu = BuildMenu(offered, config, services.screen.state());
  vlu::MenuAnswer answer;
  // Starting from Esc makes an answer that was never filled in count as no choice.
  answer.key = vlu::keys::kEsc;
  if (!machine.Run(keys, [&] { answer = vlu::PickMenus(services).PickMenu(menu); })) {
    return std::nullopt;
  }
  if (answer.extended || answer.key == vlu::keys::kEsc) return std::nullopt;
  for (const MenuEntry& e : offered) {
    // The offered texts have different capitals (R, S, W, A and D or E), so at most one entry
    // matches.
    if (vlu::HotKeyOf(e.text) == answer.key) return e.entry;
  }
  return std::nullopt;
}

}  // namespace vantorel::popup
