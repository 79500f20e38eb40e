#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "live/terminal_cell.hpp"

namespace vantorel::live {

// A terminal screen, `rows` x `cols` cells, top row first.
struct TerminalGrid {
  int rows = 0;
  int cols = 0;
  std::vector<TerminalCell> cells;  // rows * cols

  [[nodiscard]] const TerminalCell& At(int row, int col) const {
    return cells[static_cast<size_t>(row * cols + col)];
  }
};

// The grid as PC video memory holds it: two bytes a cell, the character and
// then the attribute (ToPcCell), row after row. A character of width 2
// takes its cell and the next: the first shows its code ('?' when it has
// none), the second a space in the same attribute, whatever that cell holds;
// at the end of a row it keeps its one cell. The image is as long as the
// grid says: missing cells count as empty ones.
[[nodiscard]] std::vector<uint8_t> ToPcScreen(const TerminalGrid& grid);

}  // namespace vantorel::live
