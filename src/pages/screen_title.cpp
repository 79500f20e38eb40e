#include "pages/screen_title.hpp"

#include <array>
#include <string>

#include "pages/page_state.hpp"
#include "screen/screen.hpp"
#include "shell/text_services.hpp"

namespace vantorel::vlu {

uint8_t TitleCharacter(uint8_t screen_char) {
  const uint8_t c = UpperCaseChar(screen_char);
  return IsTitleCharacter(c) ? c : static_cast<uint8_t>('-');
}

void ReadScreenTitle(Screen& screen, const vantorel::records::CommRecord& record,
                     PageState& pages) {
  constexpr uint8_t kTitleCells = vantorel::records::kPageTitleCapacity;
  std::array<uint8_t, Screen::RegionBytes(1, kTitleCells)> cells{};
  screen.SaveRegion(record.TitleRow, record.TitleColumn, 1, kTitleCells, cells);
  std::string title;
  for (size_t i = 0; i < kTitleCells; ++i) {
    title += static_cast<char>(TitleCharacter(cells[2 * i]));
  }
  pages.ScreenTitle.Assign(title);
}

}  // namespace vantorel::vlu
