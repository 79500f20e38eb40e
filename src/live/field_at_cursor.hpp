#pragma once

#include <cstdint>
#include <optional>

#include "records/comm_record.hpp"

namespace vantorel::live {

// The field of page `page` the cursor is on, `row` and `col` its cell
// counted from 1 as the records count: the lowest field stored exactly at
// that cell (records::FieldAtPlace, the utility's own lookup); where none
// is, the field nearest to the left of it on the same row (the lowest of
// those at that column); none when no field lies there either. Stored rows
// are read without their flag; absent fields are never found.
[[nodiscard]] std::optional<uint8_t> FieldAtCursor(const vantorel::records::CommRecord& record,
                                                   uint8_t page, int row, int col);

}  // namespace vantorel::live
