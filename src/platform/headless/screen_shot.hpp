#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/video_bios.hpp"

namespace vantorel::vpc {

// The text screen and cursor at one moment, for a test to read later: for
// instance what a message box showed while the program waited for its key.
struct ScreenShot {
  int columns = 0;
  int rows = 0;
  std::vector<uint8_t> cells;  // character and attribute, row after row
  CursorState cursor;

  uint8_t CharAt(int row, int column) const { return cells[Index(row, column)]; }
  uint8_t AttrAt(int row, int column) const { return cells[Index(row, column) + 1]; }
  // The code page 437 text of part of a row.
  std::string Text(int row, int column, int length) const;
  // A whole row as UTF-8.
  std::string Row(int row) const;

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>((row - 1) * columns + (column - 1)) * 2;
  }
};

}  // namespace vantorel::vpc
