/*
 * Moves and shapes the cursor through BIOS video calls and reads most of it back from the BIOS
 * data area, so nothing is cached here. SetPos, Row and Col take the page from the shared screen
 * state, which must be filled in first.
 */
#include "screen/screen_cursor.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vlu {

void ScreenCursor::SetPos(uint8_t row, uint8_t col) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kSetCursorPosition);
  r.set_bh(state_.ActivePage);
  // The BIOS counts from 0, so row 1 goes out as 0; a row of 0 would wrap to 255.
  r.set_dh(static_cast<uint8_t>(row - 1));
  r.set_dl(static_cast<uint8_t>(col - 1));
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
}

uint8_t ScreenCursor::Row() const {
  // A page has two bytes, column first, so the row of page 1 is at offset 3.
  return static_cast<uint8_t>(
      pc_.memory().Read8(vpc::bda::kCursorPositions + 1 + 2 * state_.ActivePage) + 1);
}

uint8_t ScreenCursor::Col() const {
  return static_cast<uint8_t>(
      pc_.memory().Read8(vpc::bda::kCursorPositions + 2 * state_.ActivePage) + 1);
}

uint8_t ScreenCursor::DisplayPage() const {
  return pc_.memory().Read8(vpc::bda::kActivePage);
}

void ScreenCursor::PagePos(uint8_t page, uint8_t& row, uint8_t& col) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kReadCursor);
  r.set_bh(page);
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
  row = static_cast<uint8_t>(r.dh() + 1);
  col = static_cast<uint8_t>(r.dl() + 1);
}

uint16_t ScreenCursor::Shape() const {
  return pc_.memory().Read16(vpc::bda::kCursorShape);
}

void ScreenCursor::SetShape(uint16_t shape) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kSetCursorShape);
  r.cx = shape;
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
}

void ScreenCursor::SetVisibility(uint16_t shape) {
  // From shape 0x0607, passing 0x2000 gives 0x2607; passing 0x0000 then brings back 0x0607.
  const uint16_t lines = Shape() & static_cast<uint16_t>(~0x6000);
  SetShape(static_cast<uint16_t>(lines | (shape & 0x6000)));
}

}  // namespace vantorel::vlu
