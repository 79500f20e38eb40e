#include "pages/page_stepping.hpp"

#include <cstdint>

#include "pages/page_screen.hpp"
#include "records/comm_record.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {
namespace {

using vantorel::records::kPageSlots;

bool HasTitle(Services& services, uint8_t slot) {
  return !services.instructor.CommRecord.Page(slot).PageTitle.Empty();
}

// One step of `direction` (+1 or -1) at a time, round the nine slots, until
// a titled slot or the start again. Nine steps come back to any slot, and
// they also end the search from a CurrentPage that names no slot (0 before
// any command set it), which the round would never reach.
bool StepToTitledPage(Services& services, int direction) {
  uint8_t& page = services.run.CurrentPage;
  const uint8_t start = page;
  for (int steps = 0; steps < kPageSlots; ++steps) {
    int next = page + direction;
    if (next > kPageSlots) next = 1;
    if (next < 1) next = kPageSlots;
    page = static_cast<uint8_t>(next);
    if (HasTitle(services, page) || page == start) break;
  }
  return HasTitle(services, page);
}

// The page's file opens, so it loads; keys typed during the load are dropped.
bool LoadOpenedPage(Services& services) {
  const bool loaded = LoadPageScreen(services);
  services.keys.FlushKeyboard();
  return loaded;
}

}  // namespace

bool StepToNextPage(Services& services) {
  return StepToTitledPage(services, +1);
}

bool StepToPreviousPage(Services& services) {
  return StepToTitledPage(services, -1);
}

bool ShowNextPage(Services& services) {
  if (!StepToNextPage(services)) return false;
  const uint8_t first = services.run.CurrentPage;
  for (;;) {
    if (OpenPageScreen(services)) return LoadOpenedPage(services);
    if (!StepToNextPage(services)) return false;
    if (services.run.CurrentPage == first) {
      // Round once: the first page reached is tried once more, and shown
      // when its file opens now.
      if (!OpenPageScreen(services)) {
        services.keys.Beep();
        return false;
      }
      static_cast<void>(services.files.CloseChecked(services.files.data_file));
    }
  }
}

bool ShowPreviousPage(Services& services) {
  const uint8_t start = services.run.CurrentPage;
  if (!StepToPreviousPage(services)) return false;
  for (;;) {
    if (OpenPageScreen(services)) return LoadOpenedPage(services);
    if (!StepToPreviousPage(services)) return false;
    // The page being shown is the stop mark, its own file not tried.
    if (services.run.CurrentPage == start) {
      services.keys.Beep();
      return false;
    }
  }
}

}  // namespace vlu
