/*
 * Builds file names from the record's prefix and page titles, and searches its page table by place
 * or by title. Numbers count from 1 throughout, which leaves 0 free to mean that nothing matched.
 */
#include "records/page_table.hpp"

namespace vantorel::records {
namespace {

constexpr std::string_view kPageScreenExtension = ".SCR";

}  // namespace

std::string HelpNameForField(const CommRecord& record, uint8_t page, uint8_t field) {
  std::string name = record.FilePrefix.Str();
  name += record.Page(page).PageTitle.View();
  name += ".H";
  // Field 7 gives "07". The tens are taken modulo 10, so a number of 100 or more still adds
  // exactly two digits: 123 gives "23".
  name += static_cast<char>('0' + field / 10 % 10);
  name += static_cast<char>('0' + field % 10);
  return name;
}

std::string PageScreenPath(const CommRecord& record, std::string_view directory, int slot) {
  std::string path(directory);
  path += record.FilePrefix.View();
  path += record.Page(slot).PageTitle.View();
  path += kPageScreenExtension;
  // The cut takes characters off the end, so the extension is lost first.
  if (path.size() > kPageScreenPathCapacity) path.resize(kPageScreenPathCapacity);
  return path;
}

uint8_t FieldAtPlace(const CommRecord& record, uint8_t page, uint8_t row, uint8_t col) {
  const PageEntry& entry = record.Page(page);
  for (uint8_t field = 1; field <= kFieldsPerPage; ++field) {
    // Only the row has its flag removed: a stored row of 133 matches row 5.
    if (entry.FieldColumn[field - 1u] == col &&
        FieldRowWithoutFlag(entry.FieldRow[field - 1u]) == row) {
      return field;
    }
  }
  return 0;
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
