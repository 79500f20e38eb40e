#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/memory.hpp"
#include "screen/window_stack.hpp"
#include "support/screen_fixture.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// A headless machine whose screen is covered with a pattern in which no two
// neighbouring cells, nor cells a few rows or columns apart, are alike, and
// a window stack on it reset to the base window.
struct WindowFixture : ScreenFixture {
  explicit WindowFixture(const vpc::MachineProfile& profile = Profile("vga"))
      : ScreenFixture(profile), stack(pc.runtime(), screen) {
    FillPattern();
    stack.InitWindows(kCharsOnly, false);
  }

  static uint8_t PatternChar(int row, int col) {
    return static_cast<uint8_t>(0x21 + (row * 31 + col * 7) % 94);
  }
  static uint8_t PatternAttr(int row, int col) { return static_cast<uint8_t>(row * 37 + col * 11); }

  int Rows() const { return screen.state().ScreenRows; }
  int Cols() const { return screen.state().ScreenCols; }

  void FillPattern() {
    std::span<uint8_t> cells = Cells();
    for (int r = 1; r <= Rows(); ++r) {
      for (int c = 1; c <= Cols(); ++c) {
        const size_t at = static_cast<size_t>((r - 1) * Cols() + (c - 1)) * 2;
        cells[at] = PatternChar(r, c);
        cells[at + 1] = PatternAttr(r, c);
      }
    }
  }

  // Every cell of the screen, character then attribute.
  std::span<uint8_t> Cells() {
    return pc.pc().memory().Raw(pc.pc().video().ScreenLinear(),
                                static_cast<uint32_t>(Rows() * Cols() * 2));
  }

  // The bytes of a window's save-under buffer.
  std::vector<uint8_t> SaveBuffer(const WindowRecord& w) {
    const auto bytes = pc.pc().memory().Raw(w.SaveBuf.Linear(), w.SaveSize);
    return {bytes.begin(), bytes.end()};
  }

  // The (1-based) hardware cursor.
  std::pair<int, int> CursorPos() { return {screen.cursor().Row(), screen.cursor().Col()}; }

  WindowStack stack;
};

}  // namespace vantorel::test
