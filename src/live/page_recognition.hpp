#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "records/comm_record.hpp"
#include "records/fixed_text.hpp"

namespace vantorel::live {

// The page title on a PC image (`rows` x `cols` cells of character and
// attribute, ToPcScreen), read as the utility reads it from video memory:
// the four cells from the record's TitleRow and TitleColumn (both counted
// from 1) on, left to right and on into the next row where the row ends,
// each as a title character (records::TitleFromCells). None when those
// cells do not all lie on the image: the screen does not show the place.
[[nodiscard]] std::optional<vantorel::records::FixedText<vantorel::records::kPageTitleCapacity>>
TitleOnScreen(const vantorel::records::CommRecord& record, std::span<const uint8_t> image, int rows,
              int cols);

// The page the image shows: the lowest slot whose title is the one on the
// screen; none when no page has it (or the title's place is off the image).
[[nodiscard]] std::optional<uint8_t> RecognisePage(const vantorel::records::CommRecord& record,
                                                   std::span<const uint8_t> image, int rows,
                                                   int cols);

}  // namespace vantorel::live
