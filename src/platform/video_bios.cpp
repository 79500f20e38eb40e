/*
 * Answers the INT 10h video calls of the emulated PC and keeps their state in the BIOS data area
 * in machine memory, while the visible-size limits stay in the object. PowerOn lays down the
 * profile's bytes and sets the first mode, Install hooks Handle to the interrupt, and Handle turns
 * registers into calls of the other methods. These read mode, width and cursor back from the data
 * area at each call, so a change made there by one call, or by a program writing the bytes itself,
 * governs the next write, scroll or cursor query.
 */
#include "platform/video_bios.hpp"

#include <algorithm>

#include "platform/bios_data_area.hpp"
#include "platform/machine.hpp"
#include "platform/memory_map.hpp"

namespace vpc {
namespace {

// The teletype bell: the BIOS programs the timer with divisor 533h (896 Hz)
// and sounds it for about half a second.
constexpr uint32_t kBellHz = 896;
constexpr int64_t kBellMicros = 500000;

// Each mode's value has bit 5, the blink bit, set; a machine without blinking gets it cleared, so
// mode 3 yields 29h or 09h. BlinkEnabled tests the same bit later.
uint8_t ModeControlByte(uint8_t mode, bool blink) {
  uint8_t value = 0;
  switch (mode) {
    case 0:
      value = 0x2C;
      break;
    case 1:
      value = 0x28;
      break;
    case 2:
      value = 0x2D;
      break;
    default:  // modes 3 and 7
      value = 0x29;
      break;
  }
  if (!blink) value &= static_cast<uint8_t>(~0x20);
  return value;
}

}  // namespace

VideoBios::VideoBios(Machine& machine) : machine_(machine) {}

// The order matters around SetMode: it updates the EGA information byte, so that byte is stored
// before it, and it resets the cursor shape, so the profile's own shape is stored after it.
void VideoBios::PowerOn() {
  const MachineProfile& p = machine_.profile();
  Memory& m = machine_.memory();
  auto rom = m.Raw(FarPtr{memory_map::kRomSegment, 0}.Linear(), 0x10000);
  if (p.convertible_display) {
    rom[memory_map::kConvertibleTableOffset] = static_cast<uint8_t>(*p.convertible_display);
    rom[memory_map::kConvertibleTableOffset + 1] =
        static_cast<uint8_t>(*p.convertible_display >> 8);
  }
  if (p.pc3270_display) {
    rom[memory_map::kPc3270TableOffset + 2] = *p.pc3270_display;
  }
  auto bda_bytes = m.Raw(bda::kBase, 0x100);
  auto put8 = [&](uint32_t at, uint8_t v) { bda_bytes[at - bda::kBase] = v; };
  auto put16 = [&](uint32_t at, uint16_t v) {
    put8(at, static_cast<uint8_t>(v));
    put8(at + 1, static_cast<uint8_t>(v >> 8));
  };
  put8(bda::kEgaInfo, p.ega_info_byte);
  put8(bda::kEgaSwitches, p.ega ? p.ega->switches : 0);
  put8(bda::kVgaOptions, p.vga_options);
  put16(bda::kCrtcPort, p.Monochrome() ? 0x3B4 : 0x3D4);
  SetMode(p.video_mode);
  put16(bda::kCursorShape, p.cursor_shape);
  if (!p.keeps_row_count) {
    // An original PC BIOS knows nothing of these bytes.
    put8(bda::kRowsMinusOne, 0);
    put16(bda::kCharHeight, 0);
  }
}

void VideoBios::Install() {
  machine_.interrupts().Set(0x10, [this](Registers& r) { Handle(r); });
}

// Bit 7 of the mode byte asks to keep video memory; the low seven bits are the mode. Cursor
// positions, active page and cursor shape are reset either way.
void VideoBios::SetMode(uint8_t mode_byte) {
  const MachineProfile& p = machine_.profile();
  Memory& m = machine_.memory();
  const bool clear = (mode_byte & 0x80) == 0;
  const uint8_t mode = mode_byte & 0x7F;
  const uint8_t columns = (mode <= 1) ? 40 : 80;
  // The profile's row count belongs to its own start mode; a switch to another mode falls back to
  // 25 rows.
  const uint8_t rows = (mode == p.video_mode) ? p.rows : 25;
  auto b = m.Raw(bda::kBase, 0x100);
  auto put8 = [&](uint32_t at, uint8_t v) { b[at - bda::kBase] = v; };
  auto put16 = [&](uint32_t at, uint16_t v) {
    put8(at, static_cast<uint8_t>(v));
    put8(at + 1, static_cast<uint8_t>(v >> 8));
  };
  put8(bda::kVideoMode, mode);
  // The limit narrows only the width that programs see. The page size below is still worked out
  // from the mode's full width.
  put16(bda::kColumns, std::min(columns, limit_columns_));
  const uint16_t page_bytes = static_cast<uint16_t>(columns * rows * 2);
  // Small pages are rounded up to 2 KB or 4 KB: 40 x 25 takes 2000 bytes and gives 800h, 80 x 25
  // takes 4000 and gives 1000h. A larger page keeps its exact size, so 80 x 43 gives 6880.
  put16(bda::kPageSize, page_bytes <= 0x800 ? 0x800 : (page_bytes <= 0x1000 ? 0x1000 : page_bytes));
  put16(bda::kPageStart, 0);
  for (int page = 0; page < 8; ++page) put16(bda::kCursorPositions + 2 * page, 0);
  put8(bda::kActivePage, 0);
  put8(bda::kModeControl, ModeControlByte(mode, p.blink));
  if (p.keeps_row_count) {
    put8(bda::kRowsMinusOne, static_cast<uint8_t>(std::min(rows, limit_rows_) - 1));
    put16(bda::kCharHeight, p.char_height);
  }
  put16(bda::kCursorShape, mode == 7 ? 0x0B0C : 0x0607);
  // Bit 7 of 0040:0087 remembers a mode set that kept video memory.
  uint8_t info = b[bda::kEgaInfo - bda::kBase];
  info = clear ? (info & 0x7F) : (info | 0x80);
  if (p.ega) put8(bda::kEgaInfo, info);
  // The whole 32 KB is blanked, not just the first page, with spaces in attribute 07h.
  if (clear) {
    auto cells = m.Raw(mode == 7 ? memory_map::kMonoVideo : memory_map::kColourVideo, 0x8000);
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
      cells[i] = 0x20;
      cells[i + 1] = 0x07;
    }
  }
}

uint32_t VideoBios::ScreenLinear() const {
  const uint8_t mode = machine_.memory().Raw(bda::kVideoMode, 1)[0];
  return mode == 7 ? memory_map::kMonoVideo : memory_map::kColourVideo;
}

uint8_t VideoBios::Columns() const {
  auto b = machine_.memory().Raw(bda::kColumns, 2);
  // The width is stored as a word, but it never exceeds 80 when set here, so the low byte is
  // enough.
  return b[0];
}

uint8_t VideoBios::Rows() const {
  const MachineProfile& p = machine_.profile();
  // Without a stored row count the byte in the data area is 0 and means nothing, so the height is
  // 25, cut to the limit.
  if (!p.keeps_row_count) return std::min<uint8_t>(25, limit_rows_);
  return static_cast<uint8_t>(machine_.memory().Raw(bda::kRowsMinusOne, 1)[0] + 1);
}

bool VideoBios::BlinkEnabled() const {
  return (machine_.memory().Raw(bda::kModeControl, 1)[0] & 0x20) != 0;
}

// The limits are kept for later mode sets and also applied at once to the current mode's stored
// size. Since Columns() is also the distance between rows in WriteCell and Scroll, narrowing the
// width changes where each row starts in video memory.
void VideoBios::LimitVisibleSize(uint8_t columns, uint8_t rows) {
  limit_columns_ = columns;
  limit_rows_ = rows;
  const MachineProfile& p = machine_.profile();
  auto b = machine_.memory().Raw(bda::kBase, 0x100);
  const uint8_t mode_columns = (b[bda::kVideoMode - bda::kBase] <= 1) ? 40 : 80;
  b[bda::kColumns - bda::kBase] = std::min(mode_columns, columns);
  if (p.keeps_row_count) {
    b[bda::kRowsMinusOne - bda::kBase] = static_cast<uint8_t>(std::min(p.rows, rows) - 1);
  }
}

// Builds the cursor from the active page's position, held as column then row, and from the one
// shape word shared by all pages.
CursorState VideoBios::Cursor() const {
  auto b = machine_.memory().Raw(bda::kBase, 0x100);
  const uint8_t page = b[bda::kActivePage - bda::kBase] & 7;
  CursorState c;
  c.column = b[bda::kCursorPositions - bda::kBase + 2 * page];
  c.row = b[bda::kCursorPositions - bda::kBase + 2 * page + 1];
  const uint8_t start = b[bda::kCursorShape - bda::kBase + 1];
  const uint8_t end = b[bda::kCursorShape - bda::kBase];
  c.start_line = start & 0x1F;
  c.end_line = end & 0x1F;
  const MachineProfile& p = machine_.profile();
  const bool vga_class = p.display_code.has_value();
  // Bits 6-5 of the start line = 01 switch the cursor off; on the VGA a start
  // below the end line shows nothing either.
  c.visible = (start & 0x60) != 0x20 && !(vga_class && c.start_line > c.end_line);
  // A shape in CGA terms (lines 0-7) is scaled to the character by the
  // emulation; otherwise the lines count against the character height.
  uint8_t height = 8;
  if (p.Monochrome()) height = 14;
  // Bit 0 of 0040:0087 clear: the BIOS emulates CGA cursor shapes.
  const bool emulation = (b[bda::kEgaInfo - bda::kBase] & 0x01) == 0;
  if (p.ega && !(emulation && c.end_line <= 7)) height = std::max<uint8_t>(p.char_height, 8);
  c.block = c.start_line < height / 2;
  return c;
}

void VideoBios::SetCursorShape(uint16_t shape) {
  auto b = machine_.memory().Raw(bda::kCursorShape, 2);
  b[0] = static_cast<uint8_t>(shape);
  b[1] = static_cast<uint8_t>(shape >> 8);
}

void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  // Masking the page keeps the write inside the eight stored positions, whatever BH a program
  // passes.
  auto b = machine_.memory().Raw(bda::kCursorPositions + 2 * (page & 7), 2);
  b[0] = column;
  b[1] = row;
}

// A null `attr` leaves the cell's colours as they are, which Teletype and function 0Ah rely on.
void VideoBios::WriteCell(uint8_t row, uint8_t column, uint8_t ch, const uint8_t* attr) {
  const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(row) * Columns() + column) * 2;
  auto cell = machine_.memory().Raw(at, 2);
  cell[0] = ch;
  if (attr) cell[1] = *attr;
}

// Coordinates count from 0 and include both corners. The window is first cut to the screen, and an
// empty one is left alone; a count of 0, or one above the window's height, blanks it all.
void VideoBios::Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right) {
  const uint8_t columns = Columns();
  right = std::min<uint8_t>(right, columns - 1);
  bottom = std::min<uint8_t>(bottom, Rows() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  auto cells = machine_.memory().Raw(ScreenLinear(), 0x8000);
  auto at = [&](int row, int column) { return (static_cast<size_t>(row) * columns + column) * 2; };
  const int width = right - left + 1;
  // Rows are copied in the direction that reads each one before it is overwritten: top down when
  // scrolling up, bottom up when scrolling down. With rows 0-4 and 2 lines up, rows 2-4 land on
  // 0-2 and rows 3-4 are then blanked.
  if (up) {
    for (int row = top; row + lines <= bottom; ++row) {
      std::copy_n(cells.begin() + at(row + lines, left), width * 2, cells.begin() + at(row, left));
    }
  } else {
    for (int row = bottom; row - lines >= top; --row) {
      std::copy_n(cells.begin() + at(row - lines, left), width * 2, cells.begin() + at(row, left));
    }
  }
  const int blank_first = up ? bottom - lines + 1 : top;
  for (int row = blank_first; row < blank_first + lines; ++row) {
    for (int column = left; column <= right; ++column) {
      cells[at(row, column)] = 0x20;
      cells[at(row, column) + 1] = attr;
    }
  }
}

// Writes at the active page's cursor and moves it on. Control characters only move the cursor,
// except the bell, which returns before the position is stored.
void VideoBios::Teletype(uint8_t ch) {
  CursorState c = Cursor();
  const uint8_t columns = Columns();
  const uint8_t rows = Rows();
  const uint8_t page = machine_.memory().Raw(bda::kActivePage, 1)[0];
  switch (ch) {
    case 0x07:
      machine_.speaker().Sound(kBellHz, machine_.NowMicros(), kBellMicros);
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
      if (++c.column >= columns) {
        c.column = 0;
        ++c.row;
      }
      break;
  }
  // Both a line feed and a wrap at the right edge can carry the row one past the bottom. The
  // screen then scrolls by one line and the cursor returns to the last row.
  if (c.row >= rows) {
    // The new line takes the attribute of the cell under the cursor.
    const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(rows - 1) * columns + c.column) * 2;
    const uint8_t attr = machine_.memory().Raw(at + 1, 1)[0];
    Scroll(true, 1, attr, 0, 0, static_cast<uint8_t>(rows - 1), static_cast<uint8_t>(columns - 1));
    c.row = static_cast<uint8_t>(rows - 1);
  }
  SetCursorPosition(page, c.row, c.column);
}

// AH selects the function and results go back in the registers. A function not listed, or one the
// profile's adapter lacks, leaves the registers untouched, which is how a program detects its
// absence.
void VideoBios::Handle(Registers& r) {
  const MachineProfile& p = machine_.profile();
  Memory& m = machine_.memory();
  auto b = m.Raw(bda::kBase, 0x100);
  switch (r.ah()) {
    case 0x00:
      SetMode(r.al());
      break;
    case 0x01:
      SetCursorShape(r.cx);
      break;
    case 0x02:
      SetCursorPosition(r.bh(), r.dh(), r.dl());
      break;
    case 0x03: {
      const uint32_t at = bda::kCursorPositions - bda::kBase + 2 * (r.bh() & 7);
      r.set_dl(b[at]);
      r.set_dh(b[at + 1]);
      r.cx = static_cast<uint16_t>(b[bda::kCursorShape - bda::kBase] |
                                   (b[bda::kCursorShape - bda::kBase + 1] << 8));
      break;
    }
    case 0x05:
      // A page above 7 has no stored cursor position, so the request is ignored.
      if (r.al() < 8) b[bda::kActivePage - bda::kBase] = r.al();
      break;
    case 0x06:
    case 0x07:
      Scroll(r.ah() == 0x06, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      break;
    case 0x08: {
      const CursorState c = Cursor();
      const uint32_t at =
          ScreenLinear() + (static_cast<uint32_t>(c.row) * Columns() + c.column) * 2;
      auto cell = m.Raw(at, 2);
      r.set_al(cell[0]);
      r.set_ah(cell[1]);
      break;
    }
    case 0x09:
    case 0x0A: {
      const CursorState c = Cursor();
      const uint8_t attr = r.bl();
      uint32_t index = static_cast<uint32_t>(c.row) * Columns() + c.column;
      // The count runs on through a linear index, so writing 2 characters at column 79 of row 0 of
      // an 80-column screen fills that cell and column 0 of row 1. The stored cursor does not
      // move.
      for (uint16_t n = 0; n < r.cx; ++n, ++index) {
        WriteCell(static_cast<uint8_t>(index / Columns()), static_cast<uint8_t>(index % Columns()),
                  r.al(), r.ah() == 0x09 ? &attr : nullptr);
      }
      break;
    }
    case 0x0E:
      Teletype(r.al());
      break;
    case 0x0F:
      // On an EGA, bit 7 of the answered mode repeats whether the last mode set kept video memory.
      r.set_al(static_cast<uint8_t>(b[bda::kVideoMode - bda::kBase] |
                                    (p.ega ? (b[bda::kEgaInfo - bda::kBase] & 0x80) : 0)));
      r.set_ah(b[bda::kColumns - bda::kBase]);
      r.set_bh(b[bda::kActivePage - bda::kBase]);
      break;
    case 0x10:
      if (r.al() == 0x03 && (p.ega || p.display_code)) {
        uint8_t& control = b[bda::kModeControl - bda::kBase];
        control = r.bl() ? (control | 0x20) : (control & ~0x20);
      }
      break;
    case 0x12:
      if (r.bl() == 0x10 && p.ega) {
        r.set_bh(p.ega->monochrome);
        r.set_bl(p.ega->memory);
        r.set_ch(p.ega->features);
        r.set_cl(p.ega->switches);
      } else if (r.bl() == 0x34 && p.ega && p.display_code) {
        uint8_t& info = b[bda::kEgaInfo - bda::kBase];
        // AL 0 clears bit 0 and so turns cursor emulation on; Cursor() reads this bit to pick the
        // character height. AL then answers 12h to show the call is supported.
        info = r.al() == 0 ? (info & ~0x01) : (info | 0x01);
        r.set_al(0x12);
      }
      break;
    case 0x15:
      if (p.convertible_display) {
        // AX names the alternate display; the active one is described by the table.
        r.ax = p.convertible_alternate_display;
        r.es = memory_map::kRomSegment;
        r.di = memory_map::kConvertibleTableOffset;
      }
      break;
    case 0x1A:
      if (p.display_code && r.al() <= 1) {
        // AL 0 reports the display codes; AL 1 gets the same 1Ah answer with BL and BH left alone.
        if (r.al() == 0) {
          r.set_bl(*p.display_code);
          r.set_bh(p.alternate_display_code);
        }
        r.set_al(0x1A);
      }
      break;
    case 0x30:
      if (r.al() == 0x00 && p.pc3270_display) {
        // CX:DX points at the ROM table whose third byte PowerOn filled in from the profile.
        r.cx = memory_map::kRomSegment;
        r.dx = memory_map::kPc3270TableOffset;
      }
      break;
    default:
      break;
  }
}

}  // namespace vpc
