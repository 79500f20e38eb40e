#pragma once

#include <cstdint>

namespace vantorel::vlu {

// An attribute word: the low byte is the attribute byte (bits 0-3 foreground,
// 4-6 background, 7 blink); bit 7 of the high byte set means "characters
// only", leaving the attributes on the screen as they are.
using AttrWord = uint16_t;
inline constexpr AttrWord kCharsOnly = 0xFFFF;
// The cursor-shape word that hides the cursor (start line 20h), and the one
// ScreenCursor::SetVisibility takes to show it again with its shape.
inline constexpr uint16_t kHiddenCursor = 0x2000;
inline constexpr uint16_t kVisibleCursor = 0x0000;

constexpr bool IsCharsOnly(AttrWord attr) {
  return (attr & 0x8000) != 0;
}

// Adapter codes of PrimaryAdapter (the BIOS display combination codes).
inline constexpr uint8_t kAdapterMonochrome = 1;
inline constexpr uint8_t kAdapterColourGraphics = 2;
inline constexpr uint8_t kAdapterEnhancedColour = 4;
inline constexpr uint8_t kAdapterEnhancedMono = 5;

// The screen state: found once at start-up; afterwards only WritePos and
// ScrollAttr change.
struct ScreenState {
  uint8_t MachineId = 0;
  uint8_t CpuClass = 0;   // 0 8086/8088, 1 80186/80188, 2 80286, 3 80386 or later
  uint8_t VideoMode = 0;  // bit 7 cleared
  uint8_t ScreenCols = 80;
  uint8_t ScreenRows = 25;
  uint16_t VideoSegment = 0xB800;
  uint8_t ActivePage = 0;
  uint8_t PrimaryAdapter = 0;
  uint8_t SnowCheck = 0;  // 1: every video memory access waits for the retrace
  uint16_t WritePos = 0;  // byte offset of the next write at the write position
  uint16_t StartCursorShape = 0;
  uint16_t UnderlineCursor = 0x0607;
  AttrWord ScrollAttr = 0x0007;
};

}  // namespace vantorel::vlu
