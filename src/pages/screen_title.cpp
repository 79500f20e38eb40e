#include "pages/screen_title.hpp"

#include <array>
#include <string>

#include "records/comm_record.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "shell/text_services.hpp"

namespace vlu {

uint8_t TitleCharacter(uint8_t screen_char) {
  const uint8_t c = UpperCaseChar(screen_char);
  return IsTitleCharacter(c) ? c : static_cast<uint8_t>('-');
}

void ReadScreenTitle(Services& services) {
  constexpr uint8_t kTitleCells = vantorel::records::kPageTitleCapacity;
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  std::array<uint8_t, Screen::RegionBytes(1, kTitleCells)> cells{};
  services.screen.SaveRegion(record.TitleRow, record.TitleColumn, 1, kTitleCells, cells);
  std::string title;
  for (size_t i = 0; i < kTitleCells; ++i) {
    title += static_cast<char>(TitleCharacter(cells[2 * i]));
  }
  services.run.ScreenTitle.Assign(title);
}

}  // namespace vlu
