#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"
#include "platform/pc/far_ptr.hpp"
#include "screen/screen.hpp"

namespace vpc {
class Runtime;
}

namespace vlu {

// One window of the stack. Rows and columns count from 1 at the top-left of
// the screen; the rectangle includes the frame.
struct WindowRecord {
  uint8_t Top = 0;
  uint8_t Left = 0;
  uint8_t Height = 0;
  uint8_t Width = 0;
  uint8_t Bottom = 0;  // Top + Height - 1
  uint8_t Right = 0;   // Left + Width - 1
  AttrWord Attr = 0;   // the inside; kCharsOnly keeps the attributes on the screen
  AttrWord FrameAttr = 0;
  uint8_t Style = 0;  // 0 no frame, 1-14 a row of the frame table
  uint8_t Tag = 0;    // kept for the caller, read by nobody here
  // Where the hardware cursor belongs while this window is current.
  uint8_t WinCursorRow = 0;
  uint8_t WinCursorCol = 0;
  uint8_t Flags = 0;  // bit 0: fixed (the base window)
  uint8_t SaveLeft = 0;
  uint8_t SaveWidth = 0;
  uint8_t SaveHeight = 0;
  uint16_t SaveSize = 0;  // SaveWidth * SaveHeight * 2
  // The cells the window covers, in the region-buffer layout, in the machine's heap.
  vpc::FarPtr SaveBuf;

  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// The rectangle a moved window must stay inside.
struct MoveLimits {
  uint8_t top_row = 1;
  uint8_t bottom_row = 25;
  uint8_t left_col = 1;
  uint8_t right_col = 80;

  friend bool operator==(const MoveLimits&, const MoveLimits&) = default;
};

// Why the window stack refused an operation; the number is the code of the
// message WindowError shows for it.
enum class WindowFault : uint8_t {
  kNoHeap = 1,
  kTooManyWindows = 2,
  kFixedWindow = 3,
};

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

  // MoveWindow directions.
  static constexpr uint8_t kUp = 1;
  static constexpr uint8_t kDown = 2;
  static constexpr uint8_t kLeft = 8;
  static constexpr uint8_t kRight = 9;

  // WindowTitle edges and alignments; any other alignment centres the title.
  static constexpr uint8_t kTopEdge = 4;
  static constexpr uint8_t kBottomEdge = 5;
  static constexpr uint8_t kAlignLeft = 8;
  static constexpr uint8_t kAlignRight = 9;
  static constexpr uint8_t kAlignCentre = 0;

  // WindowError codes: WindowStack::kNoHeap and the others.
  using enum WindowFault;

  // The error box: on rows 12-14, the message plus 16 columns wide, in F0h.
  static constexpr uint8_t kErrorRow = 12;
  static constexpr uint8_t kErrorRows = 3;
  static constexpr uint8_t kErrorPadding = 16;
  static constexpr AttrWord kErrorAttr = 0xF0;
  static constexpr uint32_t kErrorToneHz = 100;
  static constexpr uint32_t kErrorToneMs = 30;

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
  // Moves the current window `steps` cells in direction `dir`, within the
  // move limits; the screen beneath it stays as it was.
  void MoveWindow(uint8_t dir, uint8_t steps);
  // Shows the message of `fault` in a box, sounds a low tone and waits for a key.
  void WindowError(WindowFault fault);

  const WindowRecord& CurrentWindow() const { return current_; }
  uint8_t WindowCount() const { return count_; }
  const WindowRecord& Slot(int index) const { return slots_.at(static_cast<size_t>(index)); }

  const MoveLimits& Limits() const { return limits_; }
  void SetMoveLimits(const MoveLimits& limits) { limits_ = limits; }

  uint8_t StartCursorRow() const { return start_row_; }
  uint8_t StartCursorCol() const { return start_col_; }

 private:
  static constexpr size_t kLongestErrorText = 22;
  static constexpr size_t kErrorBufferBytes =
      Screen::RegionBytes(kErrorRows, kLongestErrorText + kErrorPadding);

  // Points the console and the hardware cursor at the current window.
  void MakeEffective();
  // Moves the window by n rows (vertical) or columns; false when the heap
  // has no room for the work buffer.
  bool Shift(bool vertical, int n);
  std::span<uint8_t> HeapBytes(vpc::FarPtr at, uint32_t size);

  vpc::Runtime& runtime_;
  Screen& screen_;
  WindowRecord current_;
  std::array<WindowRecord, kSlotCount> slots_{};
  uint8_t count_ = 0;
  MoveLimits limits_;
  uint8_t start_row_ = 1;
  uint8_t start_col_ = 1;
  std::array<uint8_t, kErrorBufferBytes> error_buffer_{};
};

}  // namespace vlu
