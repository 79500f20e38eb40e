/*
 * Answers the BIOS video interrupt, keeping the mode, screen size and cursor in the BIOS data area
 * and reading them back from there when asked. PowerOn fills in the machine's tables and sets the
 * first mode; Install then routes the interrupt to Handle, which picks the service by AH. The
 * limits given to LimitVisibleSize are remembered, so later mode sets are clamped by them too.
 */
#include "platform/pc/video_bios.hpp"

#include <algorithm>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/interrupts.hpp"
#include "platform/pc/machine_profile.hpp"
#include "platform/pc/memory.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {
namespace {

// Builds the byte SetMode stores for the mode. Bit 5 is the blink bit that BlinkEnabled tests
// later: mode 3 gives 0x29, or 0x09 with blink off.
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
  // Segment F000h starts at 0xF0000, so 64 KiB reaches exactly to the end of the 1 MiB space and
  // offsets within the segment index the view directly.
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
  // The order matters: SetMode updates bit 7 of the EGA information byte stored above, and it
  // writes a default cursor shape that the profile's own shape must then replace.
  SetMode(p.video_mode);
  bios_.SetWord(bda::kCursorShape, p.cursor_shape);
  if (!p.keeps_row_count) {
    // An original PC BIOS knows nothing of these bytes.
    bios_.Byte(bda::kRowsMinusOne) = 0;
    bios_.SetWord(bda::kCharHeight, 0);
  }
}

void VideoBios::Install() {
  interrupts_.Set(bios_fn::kVideoInterrupt, [this](Registers& r) { Handle(r); });
}

void VideoBios::SetMode(uint8_t mode_byte) {
  const MachineProfile& p = profile_;
  Memory& m = memory_;
  // Bit 7 of the mode number asks for video memory to be kept: 0x83 sets mode 3 without clearing
  // the screen.
  const bool clear = (mode_byte & 0x80) == 0;
  const uint8_t mode = mode_byte & 0x7F;
  const uint8_t columns = (mode <= 1) ? 40 : 80;
  // The profile's row count belongs to its own starting mode; a switch to another mode gives 25
  // rows.
  const uint8_t rows = (mode == p.video_mode) ? p.rows : 25;
  bios_.Byte(bda::kVideoMode) = mode;
  bios_.SetWord(bda::kColumns, std::min(columns, limit_columns_));
  // Worked out from the mode's full size, not the clamped one, so the visible limits do not change
  // the page size. 40x25 needs 2,000 bytes and is stored as 0x800, 80x25 needs 4,000 and becomes
  // 0x1000, while 80x43 keeps its exact 6,880.
  const uint16_t page_bytes = static_cast<uint16_t>(columns * rows * 2);
  bios_.SetWord(bda::kPageSize,
                page_bytes <= 0x800 ? 0x800 : (page_bytes <= 0x1000 ? 0x1000 : page_bytes));
  bios_.SetWord(bda::kPageStart, 0);
  // One word per page holds both row and column, so a zero word homes that page's cursor.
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
    // Blank cells are spaces with attribute 07h, not zero bytes. The whole 32 KiB is filled, not
    // just the visible page, and going through Raw keeps the fill out of the snow count.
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
  // These machines have the row byte zeroed at power-on, which would read back as one row, so the
  // standard 25 is used, still subject to the limit.
  if (!p.keeps_row_count) return std::min<uint8_t>(25, limit_rows_);
  return static_cast<uint8_t>(bios_.Byte(bda::kRowsMinusOne) + 1);
}

bool VideoBios::BlinkEnabled() const {
  return (bios_.Byte(bda::kModeControl) & 0x20) != 0;
}

// Takes effect at once by rewriting the size bytes for the current mode; the screen contents and
// cursor are left alone.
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
  // The mask keeps the index within the eight position slots whatever the byte in memory holds.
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

// Results go back through the caller's registers. A function number without a case returns with
// them unchanged.
void VideoBios::Handle(Registers& r) {
  switch (r.ah()) {
    case bios_fn::kSetMode:
      return SetMode(r.al());
    case bios_fn::kSetCursorShape:
      return SetCursorShape(r.cx);
    case bios_fn::kSetCursorPosition:
      return SetCursorPosition(r.bh(), r.dh(), r.dl());
    case bios_fn::kReadCursor:
      return ReadCursor(r);
    case bios_fn::kSelectPage:
      return SelectPage(r.al());
    case bios_fn::kScrollUp:
    case bios_fn::kScrollDown:
      return Scroll(r.ah() == bios_fn::kScrollUp, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
    case bios_fn::kReadCell:
      return ReadCell(r);
    case bios_fn::kWriteCell:
    case bios_fn::kWriteCharacter:
      return WriteCharacters(r, r.ah() == bios_fn::kWriteCell);
    case bios_fn::kTeletype:
      return Teletype(r.al());
    case bios_fn::kVideoState:
      return VideoState(r);
    case bios_fn::kPalette:
      return Palette(r);
    case bios_fn::kAlternateSelect:
      return AlternateSelect(r);
    case bios_fn::kConvertibleDisplay:
      return ConvertibleDisplay(r);
    case bios_fn::kDisplayCombination:
      return DisplayCombination(r);
    case bios_fn::kPc3270Display:
      return Pc3270Display(r);
    default:
      return;
  }
}

}  // namespace vantorel::vpc
