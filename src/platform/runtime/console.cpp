/*
 * Writes text into a window of the PC's text screen and reads its keys, mostly through BIOS
 * interrupts. The cursor is not kept here: ReadCursor and MoveCursor get and set the BIOS's own
 * cursor for the active page. Text passes one character at a time through Put, which stores cells
 * straight into video memory and leaves scrolling to the BIOS. The window's edges are held
 * 0-based, while the public calls take 1-based positions.
 */
#include "platform/runtime/console.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

// The run-time sets the window to the whole screen once the PC is up.
Console::Console(Pc& pc) : pc_(pc) {}

void Console::SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  const uint8_t columns = pc_.video().Columns();
  const uint8_t rows = pc_.video().Rows();
  // A refused window leaves both the old window and the cursor as they were.
  if (left < 1 || top < 1 || left > right || top > bottom || right > columns || bottom > rows) {
    return;
  }
  left_ = static_cast<uint8_t>(left - 1);
  top_ = static_cast<uint8_t>(top - 1);
  right_ = static_cast<uint8_t>(right - 1);
  bottom_ = static_cast<uint8_t>(bottom - 1);
  MoveCursor(top_, left_);
}

void Console::ReadCursor(uint8_t& row, uint8_t& column) {
  Registers r;
  r.set_ah(bios_fn::kReadCursor);
  r.set_bh(pc_.memory().Raw(bda::kActivePage, 1)[0]);
  pc_.Int(bios_fn::kVideoInterrupt, r);
  row = r.dh();
  column = r.dl();
}

void Console::MoveCursor(uint8_t row, uint8_t column) {
  Registers r;
  r.set_ah(bios_fn::kSetCursorPosition);
  r.set_bh(pc_.memory().Raw(bda::kActivePage, 1)[0]);
  r.set_dh(row);
  r.set_dl(column);
  pc_.Int(bios_fn::kVideoInterrupt, r);
}

void Console::GotoXY(uint8_t x, uint8_t y) {
  // The sums are made in int, so a large x or y is seen as outside the window instead of wrapping
  // round in a byte. With top_ 4, y = 3 gives row 6.
  const int row = top_ + y - 1;
  const int column = left_ + x - 1;
  if (x < 1 || y < 1 || row > bottom_ || column > right_) return;
  MoveCursor(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

uint8_t Console::WhereX() {
  uint8_t row = 0, column = 0;
  ReadCursor(row, column);
  return static_cast<uint8_t>(column - left_ + 1);
}

uint8_t Console::WhereY() {
  uint8_t row = 0, column = 0;
  ReadCursor(row, column);
  return static_cast<uint8_t>(row - top_ + 1);
}

void Console::WaitRetrace() {
  // The same wait the screen writer uses: out of any retrace, then into the next.
  while (pc_.In(0x3DA) & 0x01) {
  }
  // Leaving a retrace already under way first means that the wait ends at the start of one, not
  // somewhere in its middle.
  while (!(pc_.In(0x3DA) & 0x01)) {
  }
}

void Console::StoreCell(uint8_t row, uint8_t column, uint8_t ch, uint8_t attr) {
  const uint32_t at = pc_.video().ScreenLinear() +
                      (static_cast<uint32_t>(row) * pc_.video().Columns() + column) * 2;
  // Only the colour adapter shows snow, and only it has the status port at
  // 3DAh; on a monochrome screen that port reads FFh and the wait would never end.
  const bool wait = check_snow && pc_.video().ScreenLinear() == memory_map::kColourVideo;
  // Character and attribute are separate writes, and each gets a retrace of its own.
  if (wait) WaitRetrace();
  pc_.memory().Write8(at, ch);
  if (wait) WaitRetrace();
  pc_.memory().Write8(at + 1, attr);
}

void Console::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::NewLine() {
  uint8_t row = 0, column = 0;
  ReadCursor(row, column);
  // The column is kept, as LF alone does not return to the left edge. On the window's last row the
  // text moves up and the cursor stays.
  if (row < bottom_) {
    MoveCursor(static_cast<uint8_t>(row + 1), column);
    return;
  }
  ScrollWindowUp(1);
}

void Console::ScrollWindowUp(uint8_t lines) {
  Registers r;
  r.set_ah(bios_fn::kScrollUp);
  r.set_al(lines);
  r.set_bh(text_attr);
  r.set_ch(top_);
  r.set_cl(left_);
  r.set_dh(bottom_);
  r.set_dl(right_);
  pc_.Int(bios_fn::kVideoInterrupt, r);
}

void Console::Put(uint8_t ch) {
  uint8_t row = 0, column = 0;
  ReadCursor(row, column);
  switch (ch) {
    case 0x07: {
      // The BIOS teletype only sounds the bell for this code and leaves the cursor alone.
      Registers r;
      r.ax = bios_fn::Ax(bios_fn::kTeletype, 0x07);
      pc_.Int(bios_fn::kVideoInterrupt, r);
      return;
    }
    case 0x08:
      if (column > left_) MoveCursor(row, static_cast<uint8_t>(column - 1));
      return;
    case 0x0A:
      NewLine();
      return;
    case 0x0D:
      MoveCursor(row, left_);
      return;
    default:
      break;
  }
  StoreCell(row, column, ch, text_attr);
  if (column < right_) {
    MoveCursor(row, static_cast<uint8_t>(column + 1));
    return;
  }
  // The column has to be set first, because NewLine reads the cursor back and keeps its column.
  MoveCursor(row, left_);
  NewLine();
}

void Console::ClearScreen() {
  ScrollWindowUp(0);  // 0 lines: the BIOS blanks the whole window
  // The BIOS scroll does not move the cursor.
  MoveCursor(top_, left_);
}

bool Console::KeyPressed() {
  // The second half of an extended key counts as a waiting key, though the BIOS has already handed
  // it over.
  if (pending_scan_ >= 0) return true;
  Registers r;
  r.set_ah(bios_fn::kKeyWaiting);
  pc_.Int(bios_fn::kKeyboardInterrupt, r);
  return !r.zero();
}

uint8_t Console::ReadKey() {
  if (pending_scan_ >= 0) {
    const auto scan = static_cast<uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  Registers r;
  r.set_ah(bios_fn::kReadKey);
  pc_.Int(bios_fn::kKeyboardInterrupt, r);
  // AL = 0 marks an extended key, whose scan code waits for the next call. The Up arrow, with 48h
  // in AH, is returned as 0 and then 48h.
  if (r.al() == 0) pending_scan_ = r.ah();
  return r.al();
}

void Console::Sound(uint32_t frequency_hz) {
  pc_.speaker().On(frequency_hz, pc_.NowMicros());
}
void Console::NoSound() {
  pc_.speaker().Off(pc_.NowMicros());
}
void Console::Delay(uint32_t milliseconds) {
  pc_.Delay(milliseconds);
}

}  // namespace vantorel::vpc
