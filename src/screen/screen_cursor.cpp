#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/pc.hpp"
#include "screen/screen.hpp"

namespace vlu {

void Screen::SetWritePos(uint8_t row, uint8_t col) {
  state_.WritePos = Offset(row, col);
}

uint8_t Screen::WritePosRow() const {
  return static_cast<uint8_t>((state_.WritePos / 2) / state_.ScreenCols + 1);
}

uint8_t Screen::WritePosCol() const {
  return static_cast<uint8_t>((state_.WritePos / 2) % state_.ScreenCols + 1);
}

void Screen::WriteNewLine() {
  const uint8_t row = WritePosRow();
  if (row >= state_.ScreenRows) {
    ScrollRegionUp(1, 1, state_.ScreenRows, state_.ScreenCols, state_.ScrollAttr);
    return;
  }
  SetWritePos(static_cast<uint8_t>(row + 1), 1);
}

void Screen::SetCursorPos(uint8_t row, uint8_t col) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kSetCursorPosition);
  r.set_bh(state_.ActivePage);
  r.set_dh(static_cast<uint8_t>(row - 1));
  r.set_dl(static_cast<uint8_t>(col - 1));
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
}

uint8_t Screen::CursorRow() {
  return static_cast<uint8_t>(
      pc_.memory().Read8(vpc::bda::kCursorPositions + 1 + 2 * state_.ActivePage) + 1);
}

uint8_t Screen::CursorCol() {
  return static_cast<uint8_t>(
      pc_.memory().Read8(vpc::bda::kCursorPositions + 2 * state_.ActivePage) + 1);
}

uint8_t Screen::DisplayPage() {
  return pc_.memory().Read8(vpc::bda::kActivePage);
}

void Screen::PageCursor(uint8_t page, uint8_t& row, uint8_t& col) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kReadCursor);
  r.set_bh(page);
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
  row = static_cast<uint8_t>(r.dh() + 1);
  col = static_cast<uint8_t>(r.dl() + 1);
}

void Screen::WritePosFromCursor() {
  SetWritePos(CursorRow(), CursorCol());
}

void Screen::CursorToWritePos() {
  SetCursorPos(WritePosRow(), WritePosCol());
}

uint16_t Screen::GetCursorShape() {
  return pc_.memory().Read16(vpc::bda::kCursorShape);
}

void Screen::SetCursorShape(uint16_t shape) {
  vpc::Registers r;
  r.set_ah(vpc::bios_fn::kSetCursorShape);
  r.cx = shape;
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
}

void Screen::SetCursorVisibility(uint16_t shape) {
  const uint16_t lines = GetCursorShape() & static_cast<uint16_t>(~0x6000);
  SetCursorShape(static_cast<uint16_t>(lines | (shape & 0x6000)));
}

}  // namespace vlu
