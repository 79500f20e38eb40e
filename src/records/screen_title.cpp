/*
 * Reads a page title from screen cells, taking the character byte of each and passing over the
 * attribute byte behind it.
 */
#include "records/screen_title.hpp"

#include <string>

namespace vantorel::records {

FixedText<kPageTitleCapacity> TitleFromCells(
    std::span<const uint8_t, 2 * kPageTitleCapacity> cells) {
  std::string title;
  for (size_t i = 0; i < kPageTitleCapacity; ++i) {
    title += static_cast<char>(TitleCharacter(cells[2 * i]));
  }
  FixedText<kPageTitleCapacity> text;
  text.Assign(title);
  return text;
}

}  // namespace vantorel::records
