/*
 * Reads the page title off the live screen into ScreenTitle, which FindPageByTitle then looks up
 * in the record.
 */
#include "pages/screen_title.hpp"

#include <array>

#include "pages/page_state.hpp"
#include "screen/screen.hpp"

namespace vantorel::vlu {

void ReadScreenTitle(Screen& screen, const vantorel::records::CommRecord& record,
                     PageState& pages) {
  constexpr uint8_t kTitleCells = vantorel::records::kPageTitleCapacity;
  // Holds exactly the one row of title cells that SaveRegion is asked for.
  std::array<uint8_t, Screen::RegionBytes(1, kTitleCells)> cells{};
  screen.SaveRegion(record.TitleRow, record.TitleColumn, 1, kTitleCells, cells);
  pages.ScreenTitle = vantorel::records::TitleFromCells(cells);
}

}  // namespace vantorel::vlu
