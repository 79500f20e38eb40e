#pragma once

#include <cstdint>

#include "platform/terminal/frame.hpp"

namespace vantorel::vpc::term {

// How attribute bytes are read: the display's mode and the blink phase.
struct AttributeRules {
  bool monochrome = false;
  bool blink_enabled = true;
  bool blink_visible = true;
  bool operator==(const AttributeRules&) const = default;

  static AttributeRules Of(const Frame& frame) {
    return {frame.monochrome, frame.blink_enabled, frame.blink_visible};
  }
};

// What one cell shows, independent of the terminal: the glyph and the PC
// palette indexes (0..15) of its colours.
struct CellLook {
  char32_t glyph = U' ';
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool underline = false;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(uint8_t character, uint8_t attribute, const AttributeRules& rules);

// A cell that shows nothing but its background.
bool IsBlank(const CellLook& look);

}  // namespace vantorel::vpc::term
