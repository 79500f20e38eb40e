#include "records/page_table.hpp"

namespace vantorel::records {

std::string HelpNameForField(const CommRecord& record, uint8_t page, uint8_t field) {
  std::string name = record.FilePrefix.Str();
  name += record.Page(page).PageTitle.View();
  name += ".H";
  name += static_cast<char>('0' + field / 10 % 10);
  name += static_cast<char>('0' + field % 10);
  return name;
}

uint8_t PageWithTitle(const CommRecord& record, const FixedText<kPageTitleCapacity>& title) {
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    const auto& page_title = record.Page(slot).PageTitle;
    if (page_title.length == title.length && page_title.View() == title.View()) {
      return static_cast<uint8_t>(slot);
    }
  }
  return 0;
}

}  // namespace vantorel::records
