#pragma once

#include <cstdint>

#include "platform/pc/far_ptr.hpp"
#include "screen/screen_state.hpp"

namespace vantorel::vlu {

// One window of the window stack. Rows and columns count from 1 at the
// top-left of the screen; the rectangle includes the frame.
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

}  // namespace vantorel::vlu
