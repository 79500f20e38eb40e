#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vlfile {

// One page screen: rows × cols cells of a character and an attribute byte,
// top row first, and the video mode it is shown in.
struct PageScreen {
  size_t rows = 25;
  size_t cols = 80;
  uint8_t video_mode = 3;
  std::vector<uint8_t> cells;

  uint8_t Char(size_t row, size_t col) const { return cells[(row * cols + col) * 2]; }
  uint8_t Attribute(size_t row, size_t col) const { return cells[(row * cols + col) * 2 + 1]; }
};

// A page source (see vlfile.cpp for the form); faults throw SourceError
// naming `file_name` and the line.
PageScreen ParsePageSource(std::string_view text, const std::string& file_name);

// The page source of a screen, which ParsePageSource turns back into the same
// cells: the most common attribute as the screen's attribute, the others as
// rectangles painted over it, and character 00h (which the text cannot show
// apart from a space) as filled rectangles.
std::string PrintPageSource(const PageScreen& screen);

}  // namespace vantorel::vlfile
