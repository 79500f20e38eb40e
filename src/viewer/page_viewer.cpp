#include "viewer/page_viewer.hpp"

#include <string_view>

#include "helpedit/help_text_file.hpp"
#include "pages/page_stepping.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "viewer/instructor_resync.hpp"
#include "viewer/key_help.hpp"

namespace vlu {
namespace {

constexpr std::string_view kNoPageToShow = "Error, unable to located page.";
// The slot before the first: the first step forward comes to the lowest titled slot.
constexpr uint8_t kSlotBeforeTheFirst = 9;

// A key as the console gives it: the character, or 0 and then the scan code.
// The scan code is taken at once, so that a box shown before the key is
// handled (the error of a failed exchange), which throws type-ahead away,
// cannot take it.
uint8_t ReadScanOf(Services& services, uint8_t key) {
  return key == 0 ? services.keys.console().ReadKey() : 0;
}

}  // namespace

PageViewer::PageViewer(Services& services) : services_(services) {}

void PageViewer::Run() {
  Screen& screen = services_.screen;
  RunState& run = services_.run;
  InstructorLink& link = services_.instructor;
  display_page_ = screen.DisplayPage();
  const uint8_t rows = screen.state().ScreenRows;
  const uint8_t cols = screen.state().ScreenCols;
  screen.SaveRegion(1, 1, rows, cols, run.WorkBuffer);

  run.CurrentPage = kSlotBeforeTheFirst;
  if (!ShowNextPage(services_)) {
    services_.messages.ReportError(kNoPageToShow);
    return;
  }

  bool quit = false;
  while (!quit) {
    uint8_t key = services_.keys.console().ReadKey();
    uint8_t scan = ReadScanOf(services_, key);
    // While the system is unlocked the viewer works on the Instructor's
    // current record, until an exchange has failed once.
    if (link.InstructorPresent != 0 && link.CommRecord.Unlocked != 0) {
      ResyncWithInstructor(services_, key);
    }
    // Esc, typed or made by the exchange, offers the key list, and a key
    // pressed there is handled as if typed in the page.
    if (key == keys::kEsc) {
      key = ShowKeyHelp(services_);
      scan = ReadScanOf(services_, key);
    }
    if (key == keys::kEsc) quit = ConfirmDone(services_);
    HandleKey(key, scan, quit);
  }

  screen.RestoreRegion(1, 1, rows, cols, run.WorkBuffer);
  screen.SetCursorPos(run.StartRow, run.StartCol);
}

}  // namespace vlu
