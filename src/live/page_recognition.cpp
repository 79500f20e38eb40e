/*
 * Recognises a page by the title at a fixed place on the screen image. TitleOnScreen turns the
 * record's place into a cell offset and reads the title there, and RecognisePage looks for the
 * slot that has it.
 */
#include "live/page_recognition.hpp"

#include "records/page_table.hpp"
#include "records/screen_title.hpp"

namespace vantorel::live {

using vantorel::records::FixedText;
using vantorel::records::kPageTitleCapacity;

std::optional<FixedText<kPageTitleCapacity>> TitleOnScreen(
    const vantorel::records::CommRecord& record, std::span<const uint8_t> image, int rows,
    int cols) {
  // Places count from 1, so a 0 would wrap to a huge offset below.
  if (rows <= 0 || cols <= 0 || record.TitleRow == 0 || record.TitleColumn == 0) {
    return std::nullopt;
  }
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  // The utility's screen counts on past a row's end, as video memory lies.
  const size_t first = static_cast<size_t>(record.TitleRow - 1) * static_cast<size_t>(cols) +
                       static_cast<size_t>(record.TitleColumn - 1);
  // On 25 x 80 cells, row 2 and column 79 give first = 80 + 78 = 158, so the title is read from
  // byte 316 and runs into row 3 at cell 160.
  if (first + kPageTitleCapacity > cells || image.size() < 2 * cells) return std::nullopt;
  return vantorel::records::TitleFromCells(
      image.subspan(2 * first).first<2 * kPageTitleCapacity>());
}

std::optional<uint8_t> RecognisePage(const vantorel::records::CommRecord& record,
                                     std::span<const uint8_t> image, int rows, int cols) {
  const auto title = TitleOnScreen(record, image, rows, cols);
  if (!title) return std::nullopt;
  const uint8_t slot = vantorel::records::PageWithTitle(record, *title);
  if (slot == 0) return std::nullopt;
  return slot;
}

}  // namespace vantorel::live
