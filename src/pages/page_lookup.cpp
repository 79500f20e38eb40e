#include "pages/page_lookup.hpp"

#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {
namespace {

using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageSlots;
using vantorel::records::PageEntry;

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
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  const RunState& run = services.run;
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    const auto& title = record.Page(slot).PageTitle;
    if (title.length == run.ScreenTitle.length && title.View() == run.ScreenTitle.View()) {
      page = static_cast<uint8_t>(slot);
      return true;
    }
  }
  page = 0;
  return false;
}

std::string HelpNameForField(Services& services, uint8_t page, uint8_t field) {
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  std::string name = record.FilePrefix.Str();
  name += record.Page(page).PageTitle.View();
  name += ".H";
  name += static_cast<char>('0' + field / 10 % 10);
  name += static_cast<char>('0' + field % 10);
  return name;
}

std::string HelpNameAtCursor(Services& services, uint8_t row, uint8_t col) {
  const PageEntry& entry = CurrentEntry(services);
  for (uint8_t field = 1; field <= kLastField; ++field) {
    if (entry.FieldColumn[field - 1u] == col &&
        FieldRowWithoutFlag(entry.FieldRow[field - 1u]) == row) {
      services.run.CurrentField = field;
      return HelpNameForField(services, services.run.CurrentPage, field);
    }
  }
  return {};
}

}  // namespace vlu
