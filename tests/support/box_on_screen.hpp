#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/screen_shot.hpp"

namespace vantorel::test {

// A message box as a screen shot shows it, in the frame style of a new
// program file (double lines across, single lines down): where its frame's
// top-left corner is (row 0 when there is no box) and the text of each
// line inside the frame, without the blanks after it.
struct BoxOnScreen {
  int top = 0;
  int left = 0;
  int height = 0;  // the frame's rows
  int width = 0;   // the frame's columns
  std::vector<std::string> lines;
};

inline BoxOnScreen FindBox(const vpc::ScreenShot& shot) {
  constexpr uint8_t kTopLeft = 0xD5, kTopRight = 0xB8, kBottomLeft = 0xD4;
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.columns; ++col) {
      if (shot.CharAt(row, col) != kTopLeft) continue;
      BoxOnScreen box;
      box.top = row;
      box.left = col;
      int right = col + 1;
      while (right <= shot.columns && shot.CharAt(row, right) != kTopRight) ++right;
      if (right > shot.columns) continue;
      box.width = right - col + 1;
      int bottom = row + 1;
      for (; bottom <= shot.rows && shot.CharAt(bottom, col) != kBottomLeft; ++bottom) {
        std::string line = shot.Text(bottom, col + 1, box.width - 2);
        line.erase(line.find_last_not_of(' ') + 1);
        box.lines.push_back(line);
      }
      if (bottom > shot.rows) continue;
      box.height = bottom - row + 1;
      return box;
    }
  }
  return {};
}

}  // namespace vantorel::test
