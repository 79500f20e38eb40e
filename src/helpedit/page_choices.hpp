#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "menus/menu_record.hpp"
#include "menus/pick_menus.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// The two levels of choice of help editing, made from the Instructor's page
// table: the page choices, one item per page with a title, and for each such
// page a field menu, one item per present field naming its help text file.
// The menus are built once and live as long as the command that made them,
// so a menu comes back with the item last highlighted. The page chosen is
// PageState::CurrentPage, the help file chosen HelpEditorState::HelpFileName.
class PageChoices {
 public:
  static constexpr int kPageChoicesMenu = 0;
  static constexpr int kPageSlots = 9;

  PageChoices(Services& services, PageState& pages, HelpEditorState& help_editor);

  // Fills the page choices and the field menu of every page with a title,
  // and prepares them.
  void BuildPageChoices();
  // A pointer runs to the page choices, one step a timer tick, and the user
  // picks a page: `page` becomes its slot. Esc asks whether the session is
  // finished; N shows the page choices again, Y sets `finished` and leaves
  // `page` as it was. With no page at all the box "No schema pages
  // identified." is shown and `finished` is set.
  void ChoosePage(uint8_t& page, bool& finished);
  // "Are you finished with session, Y/N? ": `finished` is the answer Y.
  void AskFinished(bool& finished);
  // The field menu of `page` until a field is chosen: its help text file
  // name, with `key` its letter. Left and Right step to the neighbouring
  // page with a title, round the nine slots; F1 and any other key that ends
  // the menu show it again; Esc goes back to the page choices, and when
  // the user is finished there `key` is 27 and the name is empty.
  [[nodiscard]] std::string ChooseHelpFile(uint8_t& page, uint8_t& key);
  // One turn of the editing loop on PageState::CurrentPage: a field chosen,
  // its help text loaded, edited and saved: true. False when there is no
  // page, or when the user, leaving the field menus, confirms being done.
  [[nodiscard]] bool EditCycle();
  // Help editing as the EDIT command and the utilities menu start it: the
  // page choices, then editing cycles until the user is done.
  void EditHelpFiles();

  // Menu 0 is the page choices; menu i (1..9) the field menu of slot i,
  // filled only when that slot has a title.
  std::array<MenuRecord, kPageSlots + 1> PageMenus{};
  // Per slot (index 0 for slot 1): 0 without a title, else the page's place
  // among the pages with a title, which is its letter's number (A = 1).
  std::array<uint8_t, kPageSlots> PageLetterNumber{};

 private:
  [[nodiscard]] bool HasTitle(int slot) const;
  // The slot of the n-th page with a title, or 0.
  [[nodiscard]] uint8_t SlotOfLetter(int n) const;
  void BuildFieldMenu(int slot, int letter_number);
  void RunPointer();
  // `glyph` at (row, column) for one tick, characters only; then a blank
  // in the screen's colours.
  void ShowPointerStep(uint8_t row, uint8_t column, char glyph);
  // The page choices again from a field menu: true, with `key` Esc, when
  // the user is finished; otherwise `page` is the page now chosen.
  [[nodiscard]] bool BackToPageChoices(uint8_t& page, uint8_t& key);

  Services& services_;
  PageState& pages_;
  HelpEditorState& help_editor_;
  PickMenus menus_;
};

}  // namespace vantorel::vlu
