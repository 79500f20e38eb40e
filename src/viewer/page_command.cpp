#include "viewer/page_command.hpp"

#include <string_view>

#include "helpedit/help_text_file.hpp"
#include "pages/page_lookup.hpp"
#include "pages/page_state.hpp"
#include "pages/page_stepping.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "viewer/cursor_moves.hpp"
#include "viewer/edit_at_cursor.hpp"
#include "viewer/instructor_resync.hpp"
#include "viewer/key_help.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kNoPageToShow = "Error, unable to located page.";
// The slot before the first: the first step forward comes to the lowest titled slot.
constexpr uint8_t kSlotBeforeTheFirst = 9;

// A key as the console gives it: the character, or 0 and then the scan code.
// The scan code is taken at once, so that a box shown before the key is
// handled (the error of a failed exchange), which throws type-ahead away,
// cannot take it.
uint8_t ReadScanOf(KeyboardServices& keys, uint8_t key) {
  return key == 0 ? keys.console().ReadKey() : 0;
}

}  // namespace

PageCommand::PageCommand(Services& services, PageState& pages, HelpEditorState& help_editor)
    : services_(services), pages_(pages), help_editor_(help_editor) {}

void PageCommand::Run() {
  Screen& screen = services_.screen;
  RunState& run = services_.run;
  InstructorLink& link = services_.instructor;
  display_page_ = screen.cursor().DisplayPage();
  const uint8_t rows = screen.state().ScreenRows;
  const uint8_t cols = screen.state().ScreenCols;
  screen.SaveRegion(1, 1, rows, cols, run.WorkBuffer);

  pages_.CurrentPage = kSlotBeforeTheFirst;
  if (!ShowNextPage(services_, pages_)) {
    services_.messages.ReportError(kNoPageToShow);
    return;
  }

  bool quit = false;
  while (!quit) {
    uint8_t key = services_.keys.console().ReadKey();
    uint8_t scan = ReadScanOf(services_.keys, key);
    // While the system is unlocked the viewer works on the Instructor's
    // current record, until an exchange has failed once.
    if (link.InstructorPresent != 0 && link.CommRecord.Unlocked != 0) {
      ResyncWithInstructor(link, services_.messages, pages_, key);
    }
    // Esc, typed or made by the exchange, offers the key list, and a key
    // pressed there is handled as if typed in the page.
    if (key == keys::kEsc) {
      key = ShowKeyHelp(services_);
      scan = ReadScanOf(services_.keys, key);
    }
    if (key == keys::kEsc) quit = ConfirmDone(services_.messages, services_.config);
    HandleKey(key, scan, quit);
  }

  screen.RestoreRegion(1, 1, rows, cols, run.WorkBuffer);
  screen.cursor().SetPos(run.StartRow, run.StartCol);
}

// The page viewer's keys.
void PageCommand::PutCursor(uint8_t row, uint8_t col) {
  services_.screen.cursor().SetPos(row, col);
}

void PageCommand::HandleKey(uint8_t key, uint8_t scan, bool& quit) {
  uint8_t row = 1;
  uint8_t col = 1;
  switch (key) {
    case 0:
      HandleExtendedKey(scan, quit);
      return;
    case keys::kEnter:
    case keys::kTab:
      NextField(services_.instructor.CommRecord, pages_, row, col);
      PutCursor(row, col);
      return;
    default:
      // Esc answered Y is the way out, and the one key that does not ring.
      if (!quit) services_.keys.Beep();
      return;
  }
}

void PageCommand::HandleExtendedKey(uint8_t scan, bool& quit) {
  uint8_t row = 1;
  uint8_t col = 1;
  switch (scan) {
    case keys::kUpScan:
    case keys::kDownScan:
    case keys::kLeftScan:
    case keys::kRightScan:
      if (MoveCursorByKey(services_.screen, services_.keys, display_page_, scan, row, col)) {
        // The place counts from the text window's corner, the whole screen
        // while the viewer runs.
        const vpc::Console& console = services_.keys.console();
        PutCursor(static_cast<uint8_t>(console.WindowTop() - 1 + row),
                  static_cast<uint8_t>(console.WindowLeft() - 1 + col));
      }
      return;
    case keys::kAltEScan:
      if (services_.config.TraineeLock != 0) {
        services_.keys.Beep();
      } else {
        EditFieldAtCursor(services_, pages_, help_editor_);
      }
      return;
    case keys::kPgUpScan:
      if (!ShowPreviousPage(services_, pages_)) quit = true;
      return;
    case keys::kPgDnScan:
      if (!ShowNextPage(services_, pages_)) quit = true;
      return;
    case keys::kHomeScan:
      FirstField(services_.instructor.CommRecord, pages_, row, col);
      PutCursor(row, col);
      return;
    case keys::kEndScan:
      LastField(services_.instructor.CommRecord, pages_, row, col);
      PutCursor(row, col);
      return;
    case keys::kShiftTabScan:
      PreviousField(services_.instructor.CommRecord, pages_, row, col);
      PutCursor(row, col);
      return;
    default:
      services_.keys.Beep();
      return;
  }
}

}  // namespace vantorel::vlu
