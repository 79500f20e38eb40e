#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/comm_record.hpp"

namespace vantorel::records {

// The pure lookups on the page table of the Instructor's record. Pages are
// slots 1..9, fields 1..21; the first match in ascending order wins.

// A stored row byte above 128 carries the Instructor's flag in bit 7; 1..128
// is the row itself.
[[nodiscard]] constexpr uint8_t FieldRowWithoutFlag(uint8_t stored) {
  return stored > 128 ? static_cast<uint8_t>(stored - 128) : stored;
}

// FilePrefix + the page's title + ".H" + the field number in two digits:
// ABMAIN.H07. At most 12 characters; the caller puts the directory in front.
[[nodiscard]] std::string HelpNameForField(const CommRecord& record, uint8_t page, uint8_t field);

// `directory` + FilePrefix + the title of page `slot` + ".SCR", joined as
// they stand and cut to 30 characters: a longer path is cut, and then
// normally names no file.
inline constexpr size_t kPageScreenPathCapacity = 30;
[[nodiscard]] std::string PageScreenPath(const CommRecord& record, std::string_view directory,
                                         int slot);

// The lowest field of page `page` whose stored place is exactly `row`
// (without the flag) and `col`, both counted from 1; 0 when none is there.
[[nodiscard]] uint8_t FieldAtPlace(const CommRecord& record, uint8_t page, uint8_t row,
                                   uint8_t col);

// The lowest slot whose title equals `title` (length and characters); 0 when
// none does.
[[nodiscard]] uint8_t PageWithTitle(const CommRecord& record,
                                    const FixedText<kPageTitleCapacity>& title);

}  // namespace vantorel::records
