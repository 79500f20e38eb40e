/*
 * Flattens a terminal grid into character and attribute pairs, taking negative dimensions as 0.
 */
#include "live/pc_screen.hpp"

namespace vantorel::live {

std::vector<uint8_t> ToPcScreen(const TerminalGrid& grid) {
  const int rows = grid.rows > 0 ? grid.rows : 0;
  const int cols = grid.cols > 0 ? grid.cols : 0;
  std::vector<uint8_t> image(static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2);
  const TerminalCell empty;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const size_t at = static_cast<size_t>(row * cols + col);
      const TerminalCell& cell = at < grid.cells.size() ? grid.cells[at] : empty;
      const PcCell pc = ToPcCell(cell);
      image[2 * at] = pc.code;
      image[2 * at + 1] = pc.attribute;
      // The extra step of col keeps the next pass from overwriting the space. In an 80-column row,
      // a wide character at col 79 fails the test and writes nothing into the next row.
      if (cell.width == 2 && col + 1 < cols) {
        image[2 * at + 2] = ' ';
        image[2 * at + 3] = pc.attribute;
        ++col;
      }
    }
  }
  return image;
}

}  // namespace vantorel::live
