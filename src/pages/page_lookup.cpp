#include "pages/page_lookup.hpp"

#include "records/comm_record.hpp"
#include "records/page_table.hpp"
#include "shell/instructor_link.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {
namespace {

using vantorel::records::FieldRowWithoutFlag;
using vantorel::records::HelpNameForField;
using vantorel::records::kFieldsPerPage;
using vantorel::records::PageEntry;
using vantorel::records::PageWithTitle;

constexpr uint8_t kLastField = kFieldsPerPage;

const PageEntry& CurrentEntry(Services& services) {
  return services.instructor.CommRecord.Page(services.run.CurrentPage);
}

void TopLeft(uint8_t& row, uint8_t& col) {
  row = 1;
  col = 1;
}

}  // namespace

bool FieldPosition(Services& services, uint8_t& row, uint8_t& col) {
  const uint8_t field = services.run.CurrentField;
  // The stepping operations pass through 0 and 22, which name no field.
  if (field < 1 || field > kLastField) return false;
  const PageEntry& entry = CurrentEntry(services);
  const uint8_t stored_row = entry.FieldRow[field - 1u];
  const uint8_t stored_col = entry.FieldColumn[field - 1u];
  if (stored_row == 0 && stored_col == 0) return false;
  row = FieldRowWithoutFlag(stored_row);
  col = stored_col;
  return true;
}

void FirstField(Services& services, uint8_t& row, uint8_t& col) {
  uint8_t& field = services.run.CurrentField;
  for (field = 1; field <= kLastField; ++field) {
    if (FieldPosition(services, row, col)) return;
  }
  TopLeft(row, col);
}

void LastField(Services& services, uint8_t& row, uint8_t& col) {
  uint8_t& field = services.run.CurrentField;
  for (field = kLastField; field >= 1; --field) {
    if (FieldPosition(services, row, col)) return;
  }
  TopLeft(row, col);
}

void NextField(Services& services, uint8_t& row, uint8_t& col) {
  uint8_t& field = services.run.CurrentField;
  field = field < kLastField ? static_cast<uint8_t>(field + 1) : 1;
  while (!FieldPosition(services, row, col)) {
    ++field;
    if (field > kLastField) {
      FirstField(services, row, col);
      return;
    }
  }
}

void PreviousField(Services& services, uint8_t& row, uint8_t& col) {
  uint8_t& field = services.run.CurrentField;
  field = field > 1 ? static_cast<uint8_t>(field - 1) : kLastField;
  while (!FieldPosition(services, row, col)) {
    --field;
    if (field == 0) {
      LastField(services, row, col);
      return;
    }
  }
}

bool FindPageByTitle(Services& services, uint8_t& page) {
  page = PageWithTitle(services.instructor.CommRecord, services.run.ScreenTitle);
  return page != 0;
}

std::string HelpNameAtCursor(Services& services, uint8_t row, uint8_t col) {
  const PageEntry& entry = CurrentEntry(services);
  for (uint8_t field = 1; field <= kLastField; ++field) {
    if (entry.FieldColumn[field - 1u] == col &&
        FieldRowWithoutFlag(entry.FieldRow[field - 1u]) == row) {
      services.run.CurrentField = field;
      return HelpNameForField(services.instructor.CommRecord, services.run.CurrentPage, field);
    }
  }
  return {};
}

}  // namespace vlu
