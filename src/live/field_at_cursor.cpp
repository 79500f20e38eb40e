/*
 * Finds the field a cursor cell belongs to, by exact lookup first and then by one scan over the
 * page's stored places.
 */
#include "live/field_at_cursor.hpp"

#include "records/page_table.hpp"

namespace vantorel::live {

using vantorel::records::FieldRowWithoutFlag;
using vantorel::records::kFieldsPerPage;

std::optional<uint8_t> FieldAtCursor(const vantorel::records::CommRecord& record, uint8_t page,
                                     int row, int col) {
  // A row or column no byte can hold is no field's.
  if (row < 1 || row > 255 || col < 1 || col > 255) return std::nullopt;
  const auto row_byte = static_cast<uint8_t>(row);
  const auto col_byte = static_cast<uint8_t>(col);
  // Field numbers start at 1, so 0 means no exact match.
  if (const uint8_t exact = vantorel::records::FieldAtPlace(record, page, row_byte, col_byte)) {
    return exact;
  }
  const vantorel::records::PageEntry& entry = record.Page(page);
  std::optional<uint8_t> nearest;
  int nearest_col = 0;
  for (uint8_t field = 1; field <= kFieldsPerPage; ++field) {
    const uint8_t field_col = entry.FieldColumn[field - 1u];
    if (FieldRowWithoutFlag(entry.FieldRow[field - 1u]) != row_byte) continue;
    // Strict comparison keeps the lower number on equal columns. With fields at 5, 20 and 40 and
    // the cursor at 30, 20 replaces 5 and 40 is passed over.
    if (field_col >= col_byte || field_col <= nearest_col) continue;
    nearest = field;
    nearest_col = field_col;
  }
  return nearest;
}

}  // namespace vantorel::live
