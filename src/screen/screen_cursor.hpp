#pragma once

#include <cstdint>

#include "screen/screen_state.hpp"

namespace vantorel::vpc {
class Pc;
}

namespace vantorel::vlu {

// The hardware cursor through the BIOS: its place on the active page, its
// shape and whether it shows, and the display page with the cursor of any
// page. Rows and columns count from 1 at the top-left.
class ScreenCursor {
 public:
  ScreenCursor(vpc::Pc& pc, const ScreenState& state) : pc_(pc), state_(state) {}

  void SetPos(uint8_t row, uint8_t col);
  uint8_t Row() const;
  uint8_t Col() const;
  // The BIOS's active display page (the byte at 0040:0062).
  uint8_t DisplayPage() const;
  // BIOS video service 03h: the cursor of display page `page`.
  void PagePos(uint8_t page, uint8_t& row, uint8_t& col);
  uint16_t Shape() const;
  void SetShape(uint16_t shape);
  // Takes the visibility bits (13-14) of `shape`, keeping the scan lines:
  // kHiddenCursor hides the cursor, kVisibleCursor shows it.
  void SetVisibility(uint16_t shape);

 private:
  vpc::Pc& pc_;
  const ScreenState& state_;
};

}  // namespace vantorel::vlu
