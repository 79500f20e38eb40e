#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"
#include "platform/pc/far_ptr.hpp"
#include "screen/screen.hpp"
#include "screen/window_error_box.hpp"
#include "screen/window_record.hpp"
#include "screen/window_shifter.hpp"

namespace vantorel::vpc {
class Runtime;
}

// The tests' seam into this class.
namespace vantorel::test {
class WindowStackSeam;
}

namespace vantorel::vlu {

// The stack of windows that every box, menu, editor and help window of the
// program lives on. Opening a window keeps the cells it covers in a heap
// buffer and draws it; the top window is the current one, and the run-time
// console writes inside it in its attribute. Closing it puts the cells back
// and returns to the window below. At the bottom lies a fixed base window
// covering the whole screen. Failures show a message box, wait for a key and
// leave the stack as it was; opening tells the caller whether the window is
// there, so that nobody closes a window it did not open.
class WindowStack {
 public:
  using WindowRecord = vlu::WindowRecord;

  static constexpr int kSlotCount = 7;
  static constexpr uint8_t kMaxWindows = 6;  // above the base window
  static constexpr uint8_t kFixedFlag = 0x01;

  // WindowTitle edges and alignments; any other alignment centres the title.
  static constexpr uint8_t kTopEdge = 4;
  static constexpr uint8_t kBottomEdge = 5;
  static constexpr uint8_t kAlignLeft = 8;
  static constexpr uint8_t kAlignRight = 9;
  static constexpr uint8_t kAlignCentre = 0;

  // WindowError codes: WindowStack::kNoHeap and the others.
  using enum WindowFault;

  WindowStack(vpc::Runtime& runtime, Screen& screen);

  // Resets the stack to the base window; with `clear`, blanks the screen in `attr`.
  void InitWindows(AttrWord attr, bool clear);
  // Start of the program: keeps the cursor's place, resets the stack to a
  // base window that keeps the screen's colours, and hides the cursor.
  void StartWindows();
  // A window over the whole screen as the program found it, characters
  // blanked, colours kept.
  base::Result<void, WindowFault> OpenScreenWindow();
  // The new window is the current one, unless the answer is a failure (too
  // many windows, no heap for what it covers), whose box has been shown.
  base::Result<void, WindowFault> OpenWindow(uint8_t top, uint8_t left, uint8_t height,
                                             uint8_t width, AttrWord attr, AttrWord frame_attr,
                                             uint8_t style, uint8_t tag);
  void CloseWindow();
  // Closes every window above the base and gives the cursor back its start
  // place and shape.
  void CloseAllWindows();
  // A title on the top (any edge but kBottomEdge) or bottom line of the
  // current window, in the frame's colours.
  void WindowTitle(uint8_t edge, uint8_t align, std::string_view title);
  // Moves the current window `steps` cells in direction `dir` (one of
  // WindowShifter's), within the move limits; the screen beneath it stays as
  // it was. Any other direction does nothing.
  void MoveWindow(uint8_t dir, uint8_t steps);
  // Shows the message of `fault` in a box, sounds a low tone and waits for a key.
  void WindowError(WindowFault fault) { error_box_.Show(fault); }

  const WindowRecord& CurrentWindow() const { return current_; }
  uint8_t WindowCount() const { return count_; }
  const WindowRecord& Slot(int index) const { return slots_.at(static_cast<size_t>(index)); }

  // The tests set the move limits and read the start place of the cursor.
  friend class test::WindowStackSeam;

 private:
  // Points the console and the hardware cursor at the current window.
  void MakeEffective();
  std::span<uint8_t> HeapBytes(vpc::FarPtr at, uint32_t size);

  vpc::Runtime& runtime_;
  Screen& screen_;
  WindowRecord current_;
  std::array<WindowRecord, kSlotCount> slots_{};
  uint8_t count_ = 0;
  uint8_t start_row_ = 1;
  uint8_t start_col_ = 1;
  WindowShifter shifter_;
  WindowErrorBox error_box_;
};

}  // namespace vantorel::vlu
