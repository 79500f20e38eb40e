#include "utilities/utilities_command.hpp"

#include "ramcopy/ram_command.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/page_check.hpp"
#include "shell/program_end.hpp"
#include "shell/services.hpp"
#include "viewer/page_command.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kPageViewKey = 'P';
constexpr uint8_t kEditHelpKey = 'E';
constexpr uint8_t kRamStorageKey = 'R';

}  // namespace

UtilitiesCommand::UtilitiesCommand(Services& services, PageState& pages,
                                   HelpEditorState& help_editor)
    : services_(services),
      pages_(pages),
      help_editor_(help_editor),
      menus_(services),
      choices_(services, pages, help_editor) {}

void UtilitiesCommand::Run() {
  UtilitiesLoop();
}

void UtilitiesCommand::BuildUtilitiesMenu() {
  const ScreenState& screen = services_.screen.state();
  MenuRecord& menu = UtilitiesMenu;
  menu = MenuRecord{};
  // Centred across the screen, its bottom a few rows above the screen's.
  menu.Left = static_cast<uint8_t>(screen.ScreenCols / 2 - 12);
  menu.Top = static_cast<uint8_t>(screen.ScreenRows - 14);
  menu.ItemCount = 3;
  menu.TextFore = 0;
  menu.TextBack = 2;
  menu.FrameFore = 1;
  menu.FrameBack = 3;
  menu.Title.Assign(" UTILITIES MENU ");
  menu.Footer.Assign(" Esc = HELP ");
  // Their hot keys are P, E and R.
  menu.Item(1).Assign("Page view screens");
  menu.Item(2).Assign("Edit help files.");
  menu.Item(3).Assign("RAM storage then exit.");
  menu.ExitKeys = MakeKeySet({keys::kEsc});
  menu.SideKeysExit = false;
  menu.CloseOnExit = true;
  menu.IsOpen = false;
  PrepareMenu(menu);
}

uint8_t UtilitiesCommand::PickUtility() {
  // Pages can vanish while the program runs (the Instructor reloaded a
  // schema without them), so every turn looks again.
  if (NoPagesIdentified(services_.instructor, services_.messages)) return keys::kEsc;
  // The only extended key that ends the menu is its exit key 27, which
  // means what Esc means.
  return menus_.PickMenu(UtilitiesMenu).key;
}

void UtilitiesCommand::UtilitiesLoop() {
  choices_.BuildPageChoices();
  BuildUtilitiesMenu();
  for (;;) {
    const uint8_t answer = PickUtility();
    bool finished = false;
    switch (answer) {
      case keys::kEsc:
        choices_.AskFinished(finished);
        if (finished) services_.end.Terminate(0);
        break;
      case kPageViewKey:
        PageCommand(services_, pages_, help_editor_).Run();
        break;
      case kEditHelpKey:
        choices_.EditHelpFiles();
        break;
      case kRamStorageKey:
        // Ends the program after the copy; without a RAM disk it has said
        // so, and the menu comes back.
        RamCommand(services_).Run();
        break;
      default:
        services_.keys.Beep();
        break;
    }
  }
}

}  // namespace vantorel::vlu
