// VideoBios's text services: the cursor, the cells under it, scrolling and
// the teletype.
#include <algorithm>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/host.hpp"
#include "platform/pc/memory.hpp"
#include "platform/pc/speaker.hpp"
#include "platform/pc/video_bios.hpp"

namespace vantorel::vpc {
namespace {

// The teletype bell: the BIOS programs the timer with divisor 533h (896 Hz)
// and sounds it for about half a second.
constexpr uint32_t kBellHz = 896;
constexpr int64_t kBellMicros = 500000;

}  // namespace

void VideoBios::SetCursorShape(uint16_t shape) {
  bios_.SetWord(bda::kCursorShape, shape);
}

// The data area keeps one word per page, the row in its high byte and the column in its low byte:
// row 5, column 10 is stored as 050Ah. The mask keeps the index within eight words, so page 9
// lands on the word of page 1.
void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  bios_.SetWord(bda::kCursorPositions + 2 * (page & 7), static_cast<uint16_t>(row << 8 | column));
}

void VideoBios::ReadCursor(Registers& r) const {
  r.dx = bios_.Word(bda::kCursorPositions + 2 * (r.bh() & 7));
  r.cx = bios_.Word(bda::kCursorShape);
}

// A page of 8 or more is ignored here, not wrapped as in SetCursorPosition.
void VideoBios::SelectPage(uint8_t page) {
  if (page < 8) bios_.Byte(bda::kActivePage) = page;
}

void VideoBios::ReadCell(Registers& r) const {
  const CursorState c = Cursor();
  const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(c.row) * Columns() + c.column) * 2;
  auto cell = memory_.Raw(at, 2);
  r.set_al(cell[0]);
  r.set_ah(cell[1]);
}

void VideoBios::WriteCharacters(const Registers& r, bool with_attribute) {
  const CursorState c = Cursor();
  const uint8_t attr = r.bl();
  // Counting cells across the whole screen lets a run go on in the next row: with 80 columns,
  // index 80 is row 1, column 0. The cursor itself is not moved, and CX = 0 writes nothing.
  uint32_t index = static_cast<uint32_t>(c.row) * Columns() + c.column;
  for (uint16_t n = 0; n < r.cx; ++n, ++index) {
    WriteCell(static_cast<uint8_t>(index / Columns()), static_cast<uint8_t>(index % Columns()),
              r.al(), with_attribute ? &attr : nullptr);
  }
}

void VideoBios::WriteCell(uint8_t row, uint8_t column, uint8_t ch, const uint8_t* attr) {
  const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(row) * Columns() + column) * 2;
  auto cell = memory_.Raw(at, 2);
  cell[0] = ch;
  // Without an attribute the cell keeps the colours it had.
  if (attr) cell[1] = *attr;
}

void VideoBios::Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right) {
  const uint8_t columns = Columns();
  // The corners are inclusive, so a window reaching past the screen is cut to its last column and
  // row.
  right = std::min<uint8_t>(right, columns - 1);
  bottom = std::min<uint8_t>(bottom, Rows() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // Zero lines, or more than the window has, clears it: neither copy loop runs and every row is
  // blanked.
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  auto cells = memory_.Raw(ScreenLinear(), 0x8000);
  auto at = [&](int row, int column) { return (static_cast<size_t>(row) * columns + column) * 2; };
  const int width = right - left + 1;
  if (up) {
    // Going down from the top reads each source row before it is overwritten; scrolling down has
    // to start at the bottom for the same reason.
    for (int row = top; row + lines <= bottom; ++row) {
      std::copy_n(cells.begin() + at(row + lines, left), width * 2, cells.begin() + at(row, left));
    }
  } else {
    for (int row = bottom; row - lines >= top; --row) {
      std::copy_n(cells.begin() + at(row - lines, left), width * 2, cells.begin() + at(row, left));
    }
  }
  // In rows 0 to 24, scrolling up by one line blanks row 24, and scrolling down by one blanks row
  // 0.
  const int blank_first = up ? bottom - lines + 1 : top;
  for (int row = blank_first; row < blank_first + lines; ++row) {
    for (int column = left; column <= right; ++column) {
      cells[at(row, column)] = 0x20;
      cells[at(row, column) + 1] = attr;
    }
  }
}

void VideoBios::Teletype(uint8_t ch) {
  CursorState c = Cursor();
  const uint8_t columns = Columns();
  const uint8_t rows = Rows();
  const uint8_t page = bios_.Byte(bda::kActivePage);
  switch (ch) {
    case 0x07:
      speaker_.Sound(kBellHz, clock_.NowMicros(), kBellMicros);
      return;
    case 0x08:
      if (c.column > 0) --c.column;
      break;
    case 0x0D:
      c.column = 0;
      break;
    case 0x0A:
      ++c.row;
      break;
    default:
      WriteCell(c.row, c.column, ch, nullptr);
      // At column 79 of 80 the cursor wraps to column 0 of the next row, which may lie below the
      // screen until the scroll further down.
      if (++c.column >= columns) {
        c.column = 0;
        ++c.row;
      }
      break;
  }
  if (c.row >= rows) {
    // The new line takes the attribute of the cell under the cursor.
    const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(rows - 1) * columns + c.column) * 2;
    const uint8_t attr = memory_.Raw(at + 1, 1)[0];
    Scroll(true, 1, attr, 0, 0, static_cast<uint8_t>(rows - 1), static_cast<uint8_t>(columns - 1));
    c.row = static_cast<uint8_t>(rows - 1);
  }
  SetCursorPosition(page, c.row, c.column);
}

}  // namespace vantorel::vpc
