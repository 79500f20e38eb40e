/*
 * Fills the screen state by questioning the BIOS about the display and testing how the processor
 * treats its flags. The video mode gives a first guess at the adapter, which the probes then
 * refine or leave standing; a later probe runs only where the earlier ones have not settled the
 * matter. Screen rows and cursor shapes follow last, because they depend on the adapter found.
 */
#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/pc.hpp"
#include "screen/screen.hpp"

namespace vlu {
namespace {

constexpr uint8_t kModelConvertible = 0xF9;
constexpr uint8_t kModelPcJr = 0xFD;
constexpr uint16_t kConvertibleLcd = 0x5140;

// Adapter codes compare as signed bytes, so FFh (an unknown display) ranks below 4.
constexpr int Signed(uint8_t code) {
  return static_cast<int8_t>(code);
}

}  // namespace

void Screen::ScreenInit() {
  DetectVideo();
  DetectCpu();
}

void Screen::DetectVideo() {
  vpc::Memory& mem = pc_.memory();
  vpc::Registers r;

  r.set_ah(vpc::bios_fn::kVideoState);
  pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
  state_.VideoMode = r.al() & 0x7F;
  state_.ActivePage = r.bh();
  state_.ScreenCols = r.ah();

  state_.MachineId = mem.Read8(vpc::bda::kModelByte);

  // First guess from the mode; the CGA shows snow in the 80-column modes.
  bool snow = false;
  if (state_.VideoMode == 7) {
    state_.VideoSegment = 0xB000;
    state_.PrimaryAdapter = kAdapterMonochrome;
  } else {
    state_.VideoSegment = 0xB800;
    state_.PrimaryAdapter = kAdapterColourGraphics;
    // Needs MachineId, so the model byte is read before this guess.
    snow = state_.VideoMode >= 2 && state_.MachineId != kModelPcJr;
  }

  if (state_.MachineId == kModelConvertible) {
    r = vpc::Registers{};
    r.set_ah(vpc::bios_fn::kConvertibleDisplay);
    pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
    if (mem.Read16(vpc::FarPtr{r.es, r.di}) == kConvertibleLcd) snow = false;
  } else {
    r = vpc::Registers{};
    r.ax = vpc::bios_fn::Ax(vpc::bios_fn::kPc3270Display);
    pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
    const vpc::FarPtr table{r.cx, r.dx};
    if (!table.IsNull() && mem.Read8(table + 2) != 0xFF) {
      snow = false;  // a 3270 PC
    } else {
      r = vpc::Registers{};
      r.ax = vpc::bios_fn::Ax(vpc::bios_fn::kDisplayCombination);
      pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
      // A BIOS that has this service echoes its number in AL; otherwise BL is not used and the
      // guess stands.
      const bool combination_code = r.al() == 0x1A;
      bool vga_class = false;
      if (combination_code) {
        state_.PrimaryAdapter = r.bl();
        if (Signed(r.bl()) >= 7) {
          r = vpc::Registers{};
          r.ax = vpc::bios_fn::Ax(vpc::bios_fn::kAlternateSelect);
          r.set_bl(0x34);
          pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
          snow = false;
          vga_class = true;
        }
      }
      if (!vga_class) {
        r = vpc::Registers{};
        r.set_ah(vpc::bios_fn::kAlternateSelect);
        r.set_bl(0x10);
        pc_.Int(vpc::bios_fn::kVideoInterrupt, r);
        // BL still holding 0x10 means that nothing answered, so both the adapter and the snow
        // setting stay as they are.
        if (r.bl() != 0x10) {
          bool inactive = false;
          if (!combination_code) {
            // BH is 0 for colour and 1 for monochrome: 4 + 1 gives 5, kAdapterEnhancedMono.
            const auto code = static_cast<uint8_t>(kAdapterEnhancedColour + r.bh());
            // Bit 3: the enhanced adapter is present but another one drives the display.
            inactive = (mem.Read8(vpc::bda::kEgaInfo) & 0x08) != 0;
            if (!inactive) state_.PrimaryAdapter = code;
          }
          if (!inactive) snow = false;
        }
      }
    }
  }

  state_.SnowCheck = snow ? 1 : 0;
  state_.WritePos = 0;
  // The BIOS stores the last row's index, so 42 means 43 rows. Code FFh compares as -1 and gets
  // 25.
  state_.ScreenRows = Signed(state_.PrimaryAdapter) < kAdapterEnhancedColour
                          ? 25
                          : static_cast<uint8_t>(mem.Read8(vpc::bda::kRowsMinusOne) + 1);

  state_.StartCursorShape = mem.Read16(vpc::bda::kCursorShape);
  if (state_.PrimaryAdapter == kAdapterMonochrome && (state_.StartCursorShape & 0xFF) < 0x0C) {
    state_.StartCursorShape = 0x0B0C;
  }

  state_.UnderlineCursor = state_.VideoMode == 7 ? 0x0B0C : 0x0607;
  if (state_.PrimaryAdapter == kAdapterEnhancedColour ||
      state_.PrimaryAdapter == kAdapterEnhancedMono) {
    uint8_t info = mem.Read8(vpc::bda::kEgaInfo);
    if (state_.ScreenRows == 25) {
      info &= static_cast<uint8_t>(~0x01);  // the BIOS translates cursor shapes
    } else {
      info |= 0x01;  // shapes pass through: give the underline in scan lines
      const uint8_t height = mem.Read8(vpc::bda::kCharHeight);
      // The start line goes in the high byte: a height of 8 gives 0x0600.
      state_.UnderlineCursor = static_cast<uint16_t>(((height - 2) & 0xFF) << 8);
    }
    mem.Write8(vpc::bda::kEgaInfo, info);
  }
}

void Screen::DetectCpu() {
  vpc::Cpu& cpu = pc_.cpu();
  // The flags are saved before interrupts go off, so the final load also restores the caller's
  // interrupt setting.
  const uint16_t saved = cpu.Flags();
  cpu.DisableInterrupts();
  if (cpu.LoadFlags(0x0000) & 0x8000) {
    // Bits 12-15 stuck at 1: an 8086 or 80186. The 80186 masks shift counts to 5 bits.
    state_.CpuClass = cpu.ShiftLeft(1, 0x21) == 0 ? 0 : 1;
  } else {
    // The 80286 in real mode keeps bits 12-14 clear; the 80386 lets them be set.
    state_.CpuClass = (cpu.LoadFlags(0x7000) & 0x7000) == 0 ? 2 : 3;
  }
  cpu.LoadFlags(saved);
}

}  // namespace vlu
