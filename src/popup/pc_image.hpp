#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantorel::popup {

// A PC text screen as video memory holds it: `rows` x `columns` cells, row
// after row, each a code page 437 character and then its attribute, and the
// hardware cursor. Rows and columns count from 1, as the utility counts them.
struct PcImage {
  int rows = 25;
  int columns = 80;
  std::vector<uint8_t> cells;  // rows * columns * 2 bytes
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_visible = true;

  // An image of blanks in `attr`.
  [[nodiscard]] static PcImage Blank(int rows, int columns, uint8_t attr = 0x07) {
    PcImage image;
    image.rows = rows;
    image.columns = columns;
    image.cells.resize(static_cast<size_t>(rows * columns * 2));
    for (size_t i = 0; i < image.cells.size(); i += 2) {
      image.cells[i] = ' ';
      image.cells[i + 1] = attr;
    }
    return image;
  }

  [[nodiscard]] size_t Index(int row, int column) const {
    return static_cast<size_t>(((row - 1) * columns + (column - 1)) * 2);
  }
  [[nodiscard]] uint8_t CharAt(int row, int column) const { return cells[Index(row, column)]; }
  [[nodiscard]] uint8_t AttrAt(int row, int column) const { return cells[Index(row, column) + 1]; }

  friend bool operator==(const PcImage&, const PcImage&) = default;
};

}  // namespace vantorel::popup
