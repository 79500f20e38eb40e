#include "platform/pc/video_bios.hpp"

#include <algorithm>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/host.hpp"
#include "platform/pc/interrupts.hpp"
#include "platform/pc/machine_profile.hpp"
#include "platform/pc/memory.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/speaker.hpp"

namespace vpc {
namespace {

// The teletype bell: the BIOS programs the timer with divisor 533h (896 Hz)
// and sounds it for about half a second.
constexpr uint32_t kBellHz = 896;
constexpr int64_t kBellMicros = 500000;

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

VideoBios::VideoBios(Memory& memory, InterruptTable& interrupts, const MachineProfile& profile,
                     Speaker& speaker, Host& clock)
    : memory_(memory),
      interrupts_(interrupts),
      profile_(profile),
      speaker_(speaker),
      clock_(clock),
      bios_(memory) {}

void VideoBios::PowerOn() {
  const MachineProfile& p = profile_;
  Memory& m = memory_;
  auto rom = m.Raw(FarPtr{memory_map::kRomSegment, 0}.Linear(), 0x10000);
  if (p.convertible_display) {
    rom[memory_map::kConvertibleTableOffset] = static_cast<uint8_t>(*p.convertible_display);
    rom[memory_map::kConvertibleTableOffset + 1] =
        static_cast<uint8_t>(*p.convertible_display >> 8);
  }
  if (p.pc3270_display) {
    rom[memory_map::kPc3270TableOffset + 2] = *p.pc3270_display;
  }
  bios_.Byte(bda::kEgaInfo) = p.ega_info_byte;
  bios_.Byte(bda::kEgaSwitches) = p.ega ? p.ega->switches : 0;
  bios_.Byte(bda::kVgaOptions) = p.vga_options;
  bios_.SetWord(bda::kCrtcPort, p.Monochrome() ? 0x3B4 : 0x3D4);
  SetMode(p.video_mode);
  bios_.SetWord(bda::kCursorShape, p.cursor_shape);
  if (!p.keeps_row_count) {
    // An original PC BIOS knows nothing of these bytes.
    bios_.Byte(bda::kRowsMinusOne) = 0;
    bios_.SetWord(bda::kCharHeight, 0);
  }
}

void VideoBios::Install() {
  interrupts_.Set(0x10, [this](Registers& r) { Handle(r); });
}

void VideoBios::SetMode(uint8_t mode_byte) {
  const MachineProfile& p = profile_;
  Memory& m = memory_;
  const bool clear = (mode_byte & 0x80) == 0;
  const uint8_t mode = mode_byte & 0x7F;
  const uint8_t columns = (mode <= 1) ? 40 : 80;
  const uint8_t rows = (mode == p.video_mode) ? p.rows : 25;
  bios_.Byte(bda::kVideoMode) = mode;
  bios_.SetWord(bda::kColumns, std::min(columns, limit_columns_));
  const uint16_t page_bytes = static_cast<uint16_t>(columns * rows * 2);
  bios_.SetWord(bda::kPageSize,
                page_bytes <= 0x800 ? 0x800 : (page_bytes <= 0x1000 ? 0x1000 : page_bytes));
  bios_.SetWord(bda::kPageStart, 0);
  for (int page = 0; page < 8; ++page) bios_.SetWord(bda::kCursorPositions + 2 * page, 0);
  bios_.Byte(bda::kActivePage) = 0;
  bios_.Byte(bda::kModeControl) = ModeControlByte(mode, p.blink);
  if (p.keeps_row_count) {
    bios_.Byte(bda::kRowsMinusOne) = static_cast<uint8_t>(std::min(rows, limit_rows_) - 1);
    bios_.SetWord(bda::kCharHeight, p.char_height);
  }
  bios_.SetWord(bda::kCursorShape, mode == 7 ? 0x0B0C : 0x0607);
  // Bit 7 of 0040:0087 remembers a mode set that kept video memory.
  uint8_t info = bios_.Byte(bda::kEgaInfo);
  info = clear ? (info & 0x7F) : (info | 0x80);
  if (p.ega) bios_.Byte(bda::kEgaInfo) = info;
  if (clear) {
    auto cells = m.Raw(mode == 7 ? memory_map::kMonoVideo : memory_map::kColourVideo, 0x8000);
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
      cells[i] = 0x20;
      cells[i + 1] = 0x07;
    }
  }
}

uint32_t VideoBios::ScreenLinear() const {
  const uint8_t mode = bios_.Byte(bda::kVideoMode);
  return mode == 7 ? memory_map::kMonoVideo : memory_map::kColourVideo;
}

uint8_t VideoBios::Columns() const {
  return bios_.Byte(bda::kColumns);
}

uint8_t VideoBios::Rows() const {
  const MachineProfile& p = profile_;
  if (!p.keeps_row_count) return std::min<uint8_t>(25, limit_rows_);
  return static_cast<uint8_t>(bios_.Byte(bda::kRowsMinusOne) + 1);
}

bool VideoBios::BlinkEnabled() const {
  return (bios_.Byte(bda::kModeControl) & 0x20) != 0;
}

void VideoBios::LimitVisibleSize(uint8_t columns, uint8_t rows) {
  limit_columns_ = columns;
  limit_rows_ = rows;
  const MachineProfile& p = profile_;
  const uint8_t mode_columns = (bios_.Byte(bda::kVideoMode) <= 1) ? 40 : 80;
  bios_.Byte(bda::kColumns) = std::min(mode_columns, columns);
  if (p.keeps_row_count) {
    bios_.Byte(bda::kRowsMinusOne) = static_cast<uint8_t>(std::min(p.rows, rows) - 1);
  }
}

CursorState VideoBios::Cursor() const {
  const uint8_t page = bios_.Byte(bda::kActivePage) & 7;
  CursorState c;
  c.column = bios_.Byte(bda::kCursorPositions + 2 * page);
  c.row = bios_.Byte(bda::kCursorPositions + 2 * page + 1);
  const uint8_t start = bios_.Byte(bda::kCursorShape + 1);
  const uint8_t end = bios_.Byte(bda::kCursorShape);
  c.start_line = start & 0x1F;
  c.end_line = end & 0x1F;
  const MachineProfile& p = profile_;
  const bool vga_class = p.display_code.has_value();
  // Bits 6-5 of the start line = 01 switch the cursor off; on the VGA a start
  // below the end line shows nothing either.
  c.visible = (start & 0x60) != 0x20 && !(vga_class && c.start_line > c.end_line);
  // A shape in CGA terms (lines 0-7) is scaled to the character by the
  // emulation; otherwise the lines count against the character height.
  uint8_t height = 8;
  if (p.Monochrome()) height = 14;
  // Bit 0 of 0040:0087 clear: the BIOS emulates CGA cursor shapes.
  const bool emulation = (bios_.Byte(bda::kEgaInfo) & 0x01) == 0;
  if (p.ega && !(emulation && c.end_line <= 7)) height = std::max<uint8_t>(p.char_height, 8);
  c.block = c.start_line < height / 2;
  return c;
}

void VideoBios::SetCursorShape(uint16_t shape) {
  bios_.SetWord(bda::kCursorShape, shape);
}

void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  bios_.SetWord(bda::kCursorPositions + 2 * (page & 7), static_cast<uint16_t>(row << 8 | column));
}

void VideoBios::WriteCell(uint8_t row, uint8_t column, uint8_t ch, const uint8_t* attr) {
  const uint32_t at = ScreenLinear() + (static_cast<uint32_t>(row) * Columns() + column) * 2;
  auto cell = memory_.Raw(at, 2);
  cell[0] = ch;
  if (attr) cell[1] = *attr;
}

void VideoBios::Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                       uint8_t bottom, uint8_t right) {
  const uint8_t columns = Columns();
  right = std::min<uint8_t>(right, columns - 1);
  bottom = std::min<uint8_t>(bottom, Rows() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  auto cells = memory_.Raw(ScreenLinear(), 0x8000);
  auto at = [&](int row, int column) { return (static_cast<size_t>(row) * columns + column) * 2; };
  const int width = right - left + 1;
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

void VideoBios::Handle(Registers& r) {
  const MachineProfile& p = profile_;
  Memory& m = memory_;
  switch (r.ah()) {
    case bios_fn::kSetMode:
      SetMode(r.al());
      break;
    case bios_fn::kSetCursorShape:
      SetCursorShape(r.cx);
      break;
    case bios_fn::kSetCursorPosition:
      SetCursorPosition(r.bh(), r.dh(), r.dl());
      break;
    case bios_fn::kReadCursor: {
      r.dx = bios_.Word(bda::kCursorPositions + 2 * (r.bh() & 7));
      r.cx = bios_.Word(bda::kCursorShape);
      break;
    }
    case bios_fn::kSelectPage:
      if (r.al() < 8) bios_.Byte(bda::kActivePage) = r.al();
      break;
    case bios_fn::kScrollUp:
    case bios_fn::kScrollDown:
      Scroll(r.ah() == bios_fn::kScrollUp, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      break;
    case bios_fn::kReadCell: {
      const CursorState c = Cursor();
      const uint32_t at =
          ScreenLinear() + (static_cast<uint32_t>(c.row) * Columns() + c.column) * 2;
      auto cell = m.Raw(at, 2);
      r.set_al(cell[0]);
      r.set_ah(cell[1]);
      break;
    }
    case bios_fn::kWriteCell:
    case bios_fn::kWriteCharacter: {
      const CursorState c = Cursor();
      const uint8_t attr = r.bl();
      uint32_t index = static_cast<uint32_t>(c.row) * Columns() + c.column;
      for (uint16_t n = 0; n < r.cx; ++n, ++index) {
        WriteCell(static_cast<uint8_t>(index / Columns()), static_cast<uint8_t>(index % Columns()),
                  r.al(), r.ah() == bios_fn::kWriteCell ? &attr : nullptr);
      }
      break;
    }
    case bios_fn::kTeletype:
      Teletype(r.al());
      break;
    case bios_fn::kVideoState:
      r.set_al(static_cast<uint8_t>(bios_.Byte(bda::kVideoMode) |
                                    (p.ega ? (bios_.Byte(bda::kEgaInfo) & 0x80) : 0)));
      r.set_ah(bios_.Byte(bda::kColumns));
      r.set_bh(bios_.Byte(bda::kActivePage));
      break;
    case bios_fn::kPalette:
      if (r.al() == 0x03 && (p.ega || p.display_code)) {
        uint8_t& control = bios_.Byte(bda::kModeControl);
        control = r.bl() ? (control | 0x20) : (control & ~0x20);
      }
      break;
    case bios_fn::kAlternateSelect:
      if (r.bl() == bios_fn::kEgaInformation && p.ega) {
        r.set_bh(p.ega->monochrome);
        r.set_bl(p.ega->memory);
        r.set_ch(p.ega->features);
        r.set_cl(p.ega->switches);
      } else if (r.bl() == bios_fn::kCursorEmulation && p.ega && p.display_code) {
        uint8_t& info = bios_.Byte(bda::kEgaInfo);
        info = r.al() == 0 ? (info & ~0x01) : (info | 0x01);
        r.set_al(0x12);
      }
      break;
    case bios_fn::kConvertibleDisplay:
      if (p.convertible_display) {
        // AX names the alternate display; the active one is described by the table.
        r.ax = p.convertible_alternate_display;
        r.es = memory_map::kRomSegment;
        r.di = memory_map::kConvertibleTableOffset;
      }
      break;
    case bios_fn::kDisplayCombination:
      if (p.display_code && r.al() <= 1) {
        if (r.al() == 0) {
          r.set_bl(*p.display_code);
          r.set_bh(p.alternate_display_code);
        }
        r.set_al(0x1A);
      }
      break;
    case bios_fn::kPc3270Display:
      if (r.al() == 0x00 && p.pc3270_display) {
        r.cx = memory_map::kRomSegment;
        r.dx = memory_map::kPc3270TableOffset;
      }
      break;
    default:
      break;
  }
}

}  // namespace vpc
