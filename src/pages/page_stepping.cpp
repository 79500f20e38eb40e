#include "pages/page_stepping.hpp"

#include <cstdint>

#include "pages/page_screen.hpp"
#include "pages/page_state.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::CommRecord;
using vantorel::records::kPageSlots;

bool HasTitle(const CommRecord& record, uint8_t slot) {
  return !record.Page(slot).PageTitle.Empty();
}

// One step of `direction` (+1 or -1) at a time, round the nine slots, until
// a titled slot or the start again. Nine steps come back to any slot, and
// they also end the search from a CurrentPage that names no slot (0 before
// any command set it), which the round would never reach.
bool StepToTitledPage(const CommRecord& record, PageState& pages, int direction) {
  uint8_t& page = pages.CurrentPage;
  const uint8_t start = page;
  for (int steps = 0; steps < kPageSlots; ++steps) {
    int next = page + direction;
    if (next > kPageSlots) next = 1;
    if (next < 1) next = kPageSlots;
    page = static_cast<uint8_t>(next);
    if (HasTitle(record, page) || page == start) break;
  }
  return HasTitle(record, page);
}

// The page's file opens, so it loads; keys typed during the load are dropped.
bool LoadOpenedPage(Services& services, PageState& pages) {
  const bool loaded = LoadPageScreen(services, pages);
  services.keys.FlushKeyboard();
  return loaded;
}

}  // namespace

bool StepToNextPage(const CommRecord& record, PageState& pages) {
  return StepToTitledPage(record, pages, +1);
}

bool StepToPreviousPage(const CommRecord& record, PageState& pages) {
  return StepToTitledPage(record, pages, -1);
}

bool ShowNextPage(Services& services, PageState& pages) {
  const CommRecord& record = services.instructor.CommRecord;
  if (!StepToNextPage(record, pages)) return false;
  const uint8_t first = pages.CurrentPage;
  for (;;) {
    if (OpenPageScreen(services.files, record, pages)) return LoadOpenedPage(services, pages);
    if (!StepToNextPage(record, pages)) return false;
    if (pages.CurrentPage == first) {
      // Round once: the first page reached is tried once more, and shown
      // when its file opens now.
      if (!OpenPageScreen(services.files, record, pages)) {
        services.keys.Beep();
        return false;
      }
      static_cast<void>(services.files.CloseChecked(services.files.data_file));
    }
  }
}

bool ShowPreviousPage(Services& services, PageState& pages) {
  const CommRecord& record = services.instructor.CommRecord;
  const uint8_t start = pages.CurrentPage;
  if (!StepToPreviousPage(record, pages)) return false;
  for (;;) {
    if (OpenPageScreen(services.files, record, pages)) return LoadOpenedPage(services, pages);
    if (!StepToPreviousPage(record, pages)) return false;
    // The page being shown is the stop mark, its own file not tried.
    if (pages.CurrentPage == start) {
      services.keys.Beep();
      return false;
    }
  }
}

}  // namespace vantorel::vlu
