#pragma once

#include <cstdint>
#include <string>

#include "records/comm_record.hpp"

namespace vantorel::vlu {

struct PageState;

// The page table of the Instructor's record and the lookups on it: which
// field is current and how the cursor steps from field to field, which field
// lies at a screen position, and how a field's help text file is named.
// `record` is the Instructor's record; the page is PageState::CurrentPage,
// the field PageState::CurrentField; rows and columns count from 1. The
// lookups that need only the record are in records/page_table.hpp.

// False when field CurrentField of page CurrentPage is absent (its row and
// column bytes are both zero, or there is no such field or page); `row` and
// `col` are then left as they are. Otherwise they get its position.
[[nodiscard]] bool FieldPosition(const vantorel::records::CommRecord& record,
                                 const PageState& pages, uint8_t& row, uint8_t& col);
// CurrentField := the lowest present field, and its position. On a page
// without fields the position is row 1, column 1 and CurrentField is 22.
void FirstField(const vantorel::records::CommRecord& record, PageState& pages, uint8_t& row,
                uint8_t& col);
// CurrentField := the highest present field, and its position. On a page
// without fields the position is row 1, column 1 and CurrentField is 0.
void LastField(const vantorel::records::CommRecord& record, PageState& pages, uint8_t& row,
               uint8_t& col);
// The next present field after CurrentField, from the highest to the lowest.
void NextField(const vantorel::records::CommRecord& record, PageState& pages, uint8_t& row,
               uint8_t& col);
// The present field before CurrentField, from the lowest to the highest.
void PreviousField(const vantorel::records::CommRecord& record, PageState& pages, uint8_t& row,
                   uint8_t& col);

// `page` := the lowest slot whose title equals PageState::ScreenTitle
// (length and characters), true; none: `page` := 0, false.
[[nodiscard]] bool FindPageByTitle(const vantorel::records::CommRecord& record,
                                   const PageState& pages, uint8_t& page);

// The help text file name of the lowest field of page CurrentPage that is
// stored at exactly `row`, `col`, which becomes CurrentField; empty when no
// field is there.
[[nodiscard]] std::string HelpNameAtCursor(const vantorel::records::CommRecord& record,
                                           PageState& pages, uint8_t row, uint8_t col);

}  // namespace vantorel::vlu
