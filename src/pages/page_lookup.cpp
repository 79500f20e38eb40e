/*
 * Steps CurrentField through the present fields of the current page, and finds fields by cursor
 * place and pages by title, all from the record's page table. FieldPosition decides whether a
 * field is present; the stepping functions use CurrentField itself as their loop counter and stop
 * at the first field it accepts. The record is only read.
 */
#include "pages/page_lookup.hpp"

#include "pages/page_state.hpp"
#include "records/page_table.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::CommRecord;
using vantorel::records::FieldAtPlace;
using vantorel::records::FieldRowWithoutFlag;
using vantorel::records::HelpNameForField;
using vantorel::records::kFieldsPerPage;
using vantorel::records::PageEntry;
using vantorel::records::PageWithTitle;

constexpr uint8_t kLastField = kFieldsPerPage;

const PageEntry& CurrentEntry(const CommRecord& record, const PageState& pages) {
  return record.Page(pages.CurrentPage);
}

void TopLeft(uint8_t& row, uint8_t& col) {
  row = 1;
  col = 1;
}

}  // namespace

bool FieldPosition(const CommRecord& record, const PageState& pages, uint8_t& row, uint8_t& col) {
  const uint8_t field = pages.CurrentField;
  // The stepping operations pass through 0 and 22, which name no field.
  if (field < 1 || field > kLastField) return false;
  const PageEntry& entry = CurrentEntry(record, pages);
  // Fields count from 1, the table's arrays from 0.
  const uint8_t stored_row = entry.FieldRow[field - 1u];
  const uint8_t stored_col = entry.FieldColumn[field - 1u];
  // Tested on the raw row byte, before the flag is taken off, so a row byte that holds nothing but
  // the flag still counts as present.
  if (stored_row == 0 && stored_col == 0) return false;
  row = FieldRowWithoutFlag(stored_row);
  col = stored_col;
  return true;
}

void FirstField(const CommRecord& record, PageState& pages, uint8_t& row, uint8_t& col) {
  uint8_t& field = pages.CurrentField;
  for (field = 1; field <= kLastField; ++field) {
    if (FieldPosition(record, pages, row, col)) return;
  }
  TopLeft(row, col);
}

void LastField(const CommRecord& record, PageState& pages, uint8_t& row, uint8_t& col) {
  uint8_t& field = pages.CurrentField;
  // The count reaches 0 and ends the loop before the unsigned byte could wrap to 255.
  for (field = kLastField; field >= 1; --field) {
    if (FieldPosition(record, pages, row, col)) return;
  }
  TopLeft(row, col);
}

void NextField(const CommRecord& record, PageState& pages, uint8_t& row, uint8_t& col) {
  uint8_t& field = pages.CurrentField;
  field = field < kLastField ? static_cast<uint8_t>(field + 1) : 1;
  while (!FieldPosition(record, pages, row, col)) {
    ++field;
    // Past field 21 the search starts over from 1, so a lone field finds itself again: with only
    // field 5 present, the step goes to 6, runs on to 22, and FirstField brings back 5.
    if (field > kLastField) {
      FirstField(record, pages, row, col);
      return;
    }
  }
}

void PreviousField(const CommRecord& record, PageState& pages, uint8_t& row, uint8_t& col) {
  uint8_t& field = pages.CurrentField;
  // Both 0 and 1 go to 21, and so does the 22 that FirstField leaves on a page without fields.
  field = field > 1 ? static_cast<uint8_t>(field - 1) : kLastField;
  while (!FieldPosition(record, pages, row, col)) {
    --field;
    if (field == 0) {
      LastField(record, pages, row, col);
      return;
    }
  }
}

bool FindPageByTitle(const CommRecord& record, const PageState& pages, uint8_t& page) {
  page = PageWithTitle(record, pages.ScreenTitle);
  return page != 0;
}

std::string HelpNameAtCursor(const CommRecord& record, PageState& pages, uint8_t row, uint8_t col) {
  const uint8_t field = FieldAtPlace(record, pages.CurrentPage, row, col);
  if (field == 0) return {};
  // Reached only when a field lies at the place; a miss leaves CurrentField as it was.
  pages.CurrentField = field;
  return HelpNameForField(record, pages.CurrentPage, field);
}

}  // namespace vantorel::vlu
