#pragma once

#include "helpedit/page_choices.hpp"
#include "menus/menu_record.hpp"
#include "menus/pick_menus.hpp"
#include "shell/command.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// The utilities menu, the command of a start without a command word: the
// three utilities in a pick menu, again and again, until the user says the
// session is finished. Viewing the pages and editing help come back to the
// menu; the RAM copy ends the program, and comes back only when there is no
// RAM disk.
class UtilitiesCommand : public Command {
 public:
  UtilitiesCommand(Services& services, PageState& pages, HelpEditorState& help_editor);

  // UtilitiesLoop: never returns; the program ends through Terminate.
  void Run() override;

  // Fills UtilitiesMenu for the screen's size and prepares it.
  void BuildUtilitiesMenu();

  MenuRecord UtilitiesMenu{};

 private:
  [[noreturn]] void UtilitiesLoop();
  // The answer of one turn: the key of the item chosen, or Esc when there
  // is no page (the box saying so has been shown) or the menu was left.
  [[nodiscard]] uint8_t PickUtility();

  Services& services_;
  PageState& pages_;
  HelpEditorState& help_editor_;
  PickMenus menus_;
  // Built once for the whole loop, so that the page choices and the field
  // menus come back with the item last highlighted.
  PageChoices choices_;
};

}  // namespace vantorel::vlu
