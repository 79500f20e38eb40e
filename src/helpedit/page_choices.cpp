/*
 * Lets the user pick a page and then one of its fields, and runs the help text editor on the file
 * named for that field. BuildPageChoices must run first, since every later step reads the menus
 * and letter numbers it fills from the Instructor's page table. EditHelpFiles then asks for a page
 * once and repeats EditCycle, which starts at the field menu of PageState::CurrentPage and returns
 * to the page choices only on Esc or when that page has no title. The end of the session travels
 * back as a `finished` flag, or as an Esc in `key` beside an empty name.
 */
#include "helpedit/page_choices.hpp"

#include <array>
#include <string_view>

#include "helpedit/edit_help_file.hpp"
#include "helpedit/help_editor_state.hpp"
#include "helpedit/help_text_file.hpp"
#include "pages/page_state.hpp"
#include "records/comm_record.hpp"
#include "records/page_table.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/message_box.hpp"
#include "shell/page_check.hpp"
#include "shell/services.hpp"
#include "shell/timer_services.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::kFieldsPerPage;

constexpr uint8_t kF1Scan = 59;

constexpr uint8_t kPageChoicesTop = 7;
constexpr uint8_t kFieldMenuTop = 2;
// Seven spaces after a page's title in its item.
constexpr std::string_view kPageItemTail = "       ";

constexpr char kPointerDown = '\\';
constexpr char kPointerAcross = '_';
constexpr uint8_t kPointerAcrossStep = 2;

// '@' is the character before 'A', so 1 gives A and 2 gives B.
char Letter(int n) {
  return static_cast<char>('@' + n);
}

// The settings both kinds of menu share: no items yet, closed on exit.
void StartMenu(MenuRecord& menu) {
  // Resetting the whole record drops the items of an earlier build, so this must come before any
  // other setting of the menu.
  menu = MenuRecord{};
  menu.CloseOnExit = true;
  menu.IsOpen = false;
}

}  // namespace

PageChoices::PageChoices(Services& services, PageState& pages, HelpEditorState& help_editor)
    : services_(services), pages_(pages), help_editor_(help_editor), menus_(services) {}

bool PageChoices::HasTitle(int slot) const {
  return !services_.instructor.CommRecord.Page(slot).PageTitle.Empty();
}

// Undoes the numbering made by BuildPageChoices. `n` must be at least 1, because 0 is the mark of
// a slot without a title and would match such a slot.
uint8_t PageChoices::SlotOfLetter(int n) const {
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    if (PageLetterNumber[static_cast<size_t>(slot - 1)] == n) return static_cast<uint8_t>(slot);
  }
  return 0;
}

void PageChoices::BuildPageChoices() {
  MenuRecord& choices = PageMenus[kPageChoicesMenu];
  StartMenu(choices);
  // On 80 columns this is 40 - 7 = 33.
  choices.Left = static_cast<uint8_t>(services_.screen.state().ScreenCols / 2 - 7);
  choices.Top = kPageChoicesTop;
  choices.TextFore = 0;
  choices.TextBack = 2;
  choices.FrameFore = 0;
  choices.FrameBack = 6;
  choices.Title.Assign(" PAGE CHOICES ");
  choices.Footer.Assign(" Esc = HELP ");
  choices.ExitKeys = MakeKeySet({keys::kEsc});
  choices.SideKeysExit = false;
  PageLetterNumber.fill(0);

  int pages = 0;
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    if (!HasTitle(slot)) continue;
    // Letters are given without gaps: with titles in slots 2 and 5 only, slot 2 becomes A and slot
    // 5 becomes B, and PageLetterNumber holds 1 at index 1 and 2 at index 4.
    ++pages;
    std::string item(1, Letter(pages));
    item += ": ";
    item += services_.instructor.CommRecord.Page(slot).PageTitle.View();
    item += kPageItemTail;
    choices.Item(pages).Assign(item);
    PageLetterNumber[static_cast<size_t>(slot - 1)] = static_cast<uint8_t>(pages);
    BuildFieldMenu(slot, pages);
  }
  choices.ItemCount = static_cast<uint8_t>(pages);
  PrepareMenu(choices);
}

void PageChoices::BuildFieldMenu(int slot, int letter_number) {
  MenuRecord& menu = PageMenus[static_cast<size_t>(slot)];
  StartMenu(menu);
  const vantorel::records::PageEntry& entry = services_.instructor.CommRecord.Page(slot);
  int items = 0;
  for (int field = 1; field <= kFieldsPerPage; ++field) {
    const auto at = static_cast<size_t>(field - 1);
    // Only a field with both row and column 0 counts as absent. It gets no item and uses up no
    // letter.
    if (entry.FieldRow[at] == 0 && entry.FieldColumn[at] == 0) continue;
    ++items;
    std::string item(1, Letter(items));
    // No space follows the colon, unlike in the page items: ChooseHelpFile takes everything after
    // it as the file name.
    item += ':';
    item += vantorel::records::HelpNameForField(
        services_.instructor.CommRecord, static_cast<uint8_t>(slot), static_cast<uint8_t>(field));
    menu.Item(items).Assign(item);
  }
  // The field menus stand side by side, each a little to the right of the
  // one before, in the order of the page choices.
  menu.Left = static_cast<uint8_t>(3 * letter_number - 2);
  menu.Top = kFieldMenuTop;
  menu.ItemCount = static_cast<uint8_t>(items);
  menu.TextFore = 8;
  menu.TextBack = 6;
  menu.FrameFore = 0;
  menu.FrameBack = 6;
  std::string title = " ";
  title += entry.PageTitle.View();
  title += ' ';
  menu.Title.Assign(title);
  menu.Footer.Assign(" Esc = PAGE ");
  menu.ExitKeys = MakeKeySet({keys::kEsc, kF1Scan});
  // Left and Right must leave the menu here, as ChooseHelpFile turns them into a step to another
  // page.
  menu.SideKeysExit = true;
  PrepareMenu(menu);
}

void PageChoices::ShowPointerStep(uint8_t row, uint8_t column, char glyph) {
  Screen& screen = services_.screen;
  screen.WriteText(row, column, kCharsOnly, std::string_view(&glyph, 1));
  TimerServices& timers = services_.timers;
  timers.timer_mark = timers.ReadTimerTicks();
  timers.WaitTicks(1);
  // The pointer leaves a blank trail in the screen's colours, which the
  // page choices then stand at the end of.
  screen.WriteText(row, column, kCharsOnly, " ");
}

void PageChoices::RunPointer() {
  const MenuRecord& choices = PageMenus[kPageChoicesMenu];
  services_.screen.cursor().SetVisibility(kHiddenCursor);
  // Down the diagonal to the menu's top row, then along it towards the menu.
  for (int n = 1; n <= choices.Top; ++n) {
    ShowPointerStep(static_cast<uint8_t>(n), static_cast<uint8_t>(n), kPointerDown);
  }
  // Starts in the column where the diagonal ended. With the menu's left at 33 the steps fall on
  // columns 7, 9 and so on up to 39.
  for (int column = choices.Top; column < choices.Left + 7; column += kPointerAcrossStep) {
    ShowPointerStep(choices.Top, static_cast<uint8_t>(column), kPointerAcross);
  }
  services_.screen.cursor().SetVisibility(kVisibleCursor);
}

void PageChoices::ChoosePage(uint8_t& page, bool& finished) {
  if (NoPagesIdentified(services_.instructor, services_.messages)) {
    finished = true;
    return;
  }
  RunPointer();
  for (;;) {
    const MenuAnswer answer = menus_.PickMenu(PageMenus[kPageChoicesMenu]);
    // Esc (plain, or the extended code the exit keys admit) is no choice:
    // the page stays the one the user came from.
    if (answer.key != keys::kEsc) {
      // The answer is a place among the titled pages, not a slot, so it is translated first; a
      // place that belongs to no slot leaves `page` alone.
      if (const uint8_t slot = SlotOfLetter(answer.choice); slot != 0) page = slot;
      finished = false;
      return;
    }
    AskFinished(finished);
    if (finished) return;
  }
}

void PageChoices::AskFinished(bool& finished) {
  finished = services_.messages.AskQuestion({"Use arrow keys to highlight the selection.",
                                             "Press ENTER to activate selection.",
                                             "Are you finished with session, Y/N? "}) == 'Y';
}

bool PageChoices::BackToPageChoices(uint8_t& page, uint8_t& key) {
  bool finished = false;
  ChoosePage(page, finished);
  // The name returned with this is empty, so the Esc in `key` is what tells EditCycle that no file
  // was chosen.
  if (finished) key = keys::kEsc;
  return finished;
}

std::string PageChoices::ChooseHelpFile(uint8_t& page, uint8_t& key) {
  for (;;) {
    // A page without a title has no field menu: the user picks one first.
    if (!HasTitle(page)) {
      if (BackToPageChoices(page, key)) return {};
      continue;
    }
    MenuRecord& menu = PageMenus[page];
    const MenuAnswer answer = menus_.PickMenu(menu);
    key = answer.key;
    if (answer.extended) {
      if (key == keys::kLeftScan) {
        // The page had a title when the menu was shown, so the search must end, at the latest back
        // on that same page. With titles in slots 2 and 5, Left from 2 passes 1, 9, 8, 7 and 6 and
        // stops at 5.
        do {
          page = page <= 1 ? kPageSlots : static_cast<uint8_t>(page - 1);
        } while (!HasTitle(page));
      } else if (key == keys::kRightScan) {
        do {
          page = page >= kPageSlots ? 1 : static_cast<uint8_t>(page + 1);
        } while (!HasTitle(page));
      }
      // `key` holds a scan code at this point, which must not be taken for a plain key. Other
      // extended keys, such as F1, come here too and just show the menu again.
      key = 0;
      continue;
    }
    if (key == keys::kEsc) {
      if (BackToPageChoices(page, key)) return {};
      continue;
    }
    // A field's letter: the file name after the item's first colon.
    int choosable = 0;
    // The answer counts choosable items only, so the loop counts them the same way: if item 2 were
    // not choosable, an answer of 2 would mean item 3.
    for (int item = 1; item <= menu.ItemsInUse(); ++item) {
      if (!menu.Choosable(item) || ++choosable != answer.choice) continue;
      const std::string_view text = menu.Item(item).View();
      // Only the first colon separates letter and name: "B:NAME" yields "NAME", and a later colon
      // would stay in the name.
      const size_t colon = text.find(':');
      return colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
    }
    return {};
  }
}

bool PageChoices::EditCycle() {
  if (NoPagesIdentified(services_.instructor, services_.messages)) return false;
  for (;;) {
    uint8_t key = 0;
    const std::string name = ChooseHelpFile(pages_.CurrentPage, key);
    if (key != keys::kEsc) {
      help_editor_.HelpFileName.Assign(name);
      break;
    }
    // Any answer but Y goes round again, to the field menu of the page that is still current.
    if (ConfirmDone(services_.messages, services_.config)) return false;
  }
  EditHelpFile(services_, help_editor_);
  return true;
}

// Finishing at this first choice ends the command at once; the second question, ConfirmDone, is
// asked only from within a cycle.
void PageChoices::EditHelpFiles() {
  bool finished = false;
  ChoosePage(pages_.CurrentPage, finished);
  if (finished) return;
  while (EditCycle()) {
  }
}

}  // namespace vantorel::vlu
