/*
 * Shows where the current page's title and fields lie by marking them on the live screen until a
 * key is pressed. ShowFieldHints saves the whole screen, has the title and field cells marked,
 * flashes a message box, then restores the saved image, which removes every mark at once.
 * Positions come from the Instructor's CommRecord, and the marks keep each cell's colours and add
 * only blinking.
 */
#include "pages/field_hints.hpp"

#include "pages/page_image.hpp"
#include "pages/page_lookup.hpp"
#include "pages/page_state.hpp"
#include "records/comm_record.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "shell/wait_seconds.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageTitleCapacity;

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kFlashSeconds = 1;

bool OnScreen(const ScreenState& state, int row, int col) {
  return row >= 1 && row <= state.ScreenRows && col >= 1 && col <= state.ScreenCols;
}

// The title cells blink, and show the title the page is stored under.
void MarkTitle(Screen& screen, const vantorel::records::CommRecord& record,
               const PageState& pages) {
  const uint8_t row = record.TitleRow;
  const uint8_t first = record.TitleColumn;
  // Computed as int, so a title starting near column 255 cannot wrap round to a small column and
  // pass the check; a title that does not fit whole is not marked.
  const int last = first + static_cast<int>(kPageTitleCapacity) - 1;
  if (!OnScreen(screen.state(), row, first) || !OnScreen(screen.state(), row, last)) return;
  for (int col = first; col <= last; ++col) {
    const auto at = static_cast<uint8_t>(col);
    screen.PaintRegion(row, at, 1, 1, BlinkingAttr(screen, row, at));
  }
  screen.WriteText(row, first, kCharsOnly, record.Page(pages.CurrentPage).PageTitle.View());
}

// A blinking checkmark in the colours of each present field's cell.
void MarkFields(Screen& screen, const vantorel::records::CommRecord& record, PageState& pages) {
  // The page state's own CurrentField is the loop counter, since FieldPosition is given the page
  // state and no field number. It is left at kFieldsPerPage afterwards.
  uint8_t& field = pages.CurrentField;
  for (field = 1;; ++field) {
    uint8_t row = 0;
    uint8_t col = 0;
    if (FieldPosition(record, pages, row, col)) MarkFieldCell(screen, row, col);
    if (field == kFieldsPerPage) break;
  }
}

void FlashBoxUntilAKey(Services& services) {
  MessageBox& messages = services.messages;
  messages.ClearMessageLines();
  messages.AddProductLine();
  messages.AddMessageLine(kHintsAtCheckmarks);
  messages.AddMessageLine(kHintsTitleBlinks);
  messages.AddMessageLine(kHintsPressAnyKey);
  // Keys typed earlier are dropped, or they would end the flashing at once.
  services.keys.FlushKeyboard();
  services.keys.Beep();
  do {
    messages.OpenMessageBox(0, 0, messages.lines_held(), kHiddenCursor);
    WaitSecondsOrKey(services.timers, services.keys, kFlashSeconds);
    messages.CloseMessageBox();
    WaitSecondsOrKey(services.timers, services.keys, kFlashSeconds);
  } while (!services.keys.KeyWaiting());
  // The key that ended the flashing is thrown away, so the caller does not read it as a command.
  services.keys.FlushKeyboard();
}

}  // namespace

uint8_t BlinkingAttr(Screen& screen, uint8_t row, uint8_t col) {
  // Setting the top bit keeps the colours: 0x1F becomes 0x9F, and a cell already blinking is
  // unchanged.
  return static_cast<uint8_t>(screen.ReadAttr(row, col) | kBlinkBit);
}

void MarkFieldCell(Screen& screen, uint8_t row, uint8_t col) {
  if (!OnScreen(screen.state(), row, col)) return;
  const char checkmark = static_cast<char>(kCheckmark);
  screen.WriteText(row, col, BlinkingAttr(screen, row, col), std::string_view(&checkmark, 1));
}

void ShowFieldHints(Services& services, PageState& pages) {
  Screen& screen = services.screen;
  const vpc::FarPtr saved = services.run.PageImageBuffer;
  // Checked before anything is drawn, because without a saved image the marks could not be taken
  // off again.
  if (!PageImageBufferUsable(screen, saved)) {
    services.keys.Beep();
    return;
  }
  const ScreenState& state = screen.state();
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  screen.SaveRegion(1, 1, state.ScreenRows, state.ScreenCols, saved);
  MarkTitle(screen, record, pages);
  MarkFields(screen, record, pages);
  FlashBoxUntilAKey(services);
  screen.RestoreRegion(1, 1, state.ScreenRows, state.ScreenCols, saved);
}

}  // namespace vantorel::vlu
