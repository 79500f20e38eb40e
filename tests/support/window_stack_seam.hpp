#pragma once

#include <cstdint>

#include "screen/window_shifter.hpp"
#include "screen/window_stack.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// What the tests reach inside a WindowStack and the program never asks for:
// the move limits, set and read, and the cursor's place that StartWindows
// kept for CloseAllWindows.
class WindowStackSeam {
 public:
  static const MoveLimits& Limits(const WindowStack& stack) { return stack.shifter_.Limits(); }
  static void SetMoveLimits(WindowStack& stack, const MoveLimits& limits) {
    stack.shifter_.SetLimits(limits);
  }
  static uint8_t StartCursorRow(const WindowStack& stack) { return stack.start_row_; }
  static uint8_t StartCursorCol(const WindowStack& stack) { return stack.start_col_; }
};

}  // namespace vantorel::test
