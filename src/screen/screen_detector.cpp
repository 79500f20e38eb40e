#include "screen/screen_detector.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/pc.hpp"
#include "screen/screen.hpp"

namespace vantorel::vlu {
namespace {

namespace bios_fn = vpc::bios_fn;

constexpr uint8_t kModelConvertible = 0xF9;
constexpr uint8_t kModelPcJr = 0xFD;
constexpr uint16_t kConvertibleLcd = 0x5140;
constexpr uint8_t kMonochromeMode = 7;
// Display combination codes from here up are VGA-class adapters.
constexpr int kVgaClassCode = 7;
// Bit 3 of the EGA information byte: the enhanced adapter is present but
// another one drives the display. Bit 0 set: cursor shapes pass through.
constexpr uint8_t kEgaInactive = 0x08;
constexpr uint8_t kEgaShapesPassThrough = 0x01;

// Adapter codes compare as signed bytes, so FFh (an unknown display) ranks below 4.
constexpr int Signed(uint8_t code) {
  return static_cast<int8_t>(code);
}

}  // namespace

ScreenDetector::ScreenDetector(Screen& screen) : pc_(screen.pc_), state_(screen.state()) {}

void ScreenDetector::Detect() {
  DetectVideo();
  DetectCpu();
}

void ScreenDetector::DetectVideo() {
  ReadVideoState();
  state_.MachineId = pc_.memory().Read8(vpc::bda::kModelByte);
  // The guess comes first: a probe that finds the adapter overrides it.
  const bool snow = GuessAdapterFromMode();
  const bool snow_free = FindSnowFreeDisplay();
  state_.SnowCheck = snow && !snow_free ? 1 : 0;
  state_.WritePos = 0;
  FindScreenRows();
  FindCursorShapes();
  SetEnhancedCursorEmulation();
}

vpc::Registers ScreenDetector::Video(vpc::Registers r) {
  pc_.Int(bios_fn::kVideoInterrupt, r);
  return r;
}

void ScreenDetector::ReadVideoState() {
  vpc::Registers r;
  r.set_ah(bios_fn::kVideoState);
  r = Video(r);
  state_.VideoMode = r.al() & 0x7F;
  state_.ActivePage = r.bh();
  state_.ScreenCols = r.ah();
}

bool ScreenDetector::GuessAdapterFromMode() {
  if (state_.VideoMode == kMonochromeMode) {
    state_.VideoSegment = 0xB000;
    state_.PrimaryAdapter = kAdapterMonochrome;
    return false;
  }
  state_.VideoSegment = 0xB800;
  state_.PrimaryAdapter = kAdapterColourGraphics;
  // The CGA shows snow in the 80-column modes; the PCjr's video does not.
  return state_.VideoMode >= 2 && state_.MachineId != kModelPcJr;
}

bool ScreenDetector::FindSnowFreeDisplay() {
  if (state_.MachineId == kModelConvertible) return ConvertibleShowsLcd();
  if (Is3270Pc()) return true;
  return FindEnhancedAdapter();
}

bool ScreenDetector::ConvertibleShowsLcd() {
  vpc::Registers r;
  r.set_ah(bios_fn::kConvertibleDisplay);
  r = Video(r);
  return pc_.memory().Read16(vpc::FarPtr{r.es, r.di}) == kConvertibleLcd;
}

bool ScreenDetector::Is3270Pc() {
  vpc::Registers r;
  r.ax = bios_fn::Ax(bios_fn::kPc3270Display);
  r = Video(r);
  const vpc::FarPtr table{r.cx, r.dx};
  return !table.IsNull() && pc_.memory().Read8(table + 2) != 0xFF;
}

bool ScreenDetector::FindEnhancedAdapter() {
  const std::optional<uint8_t> combination = ReadDisplayCombination();
  if (combination) {
    state_.PrimaryAdapter = *combination;
    if (Signed(*combination) >= kVgaClassCode) {
      EnableCursorEmulation();
      return true;
    }
  }
  const std::optional<uint8_t> ega_mono = ReadEgaInformation();
  if (!ega_mono) return false;
  // The combination code has named the adapter already.
  if (combination) return true;
  if (pc_.memory().Read8(vpc::bda::kEgaInfo) & kEgaInactive) return false;
  state_.PrimaryAdapter = static_cast<uint8_t>(kAdapterEnhancedColour + *ega_mono);
  return true;
}

std::optional<uint8_t> ScreenDetector::ReadDisplayCombination() {
  vpc::Registers r;
  r.ax = bios_fn::Ax(bios_fn::kDisplayCombination);
  r = Video(r);
  // A BIOS that offers the service answers with its number in AL.
  if (r.al() != bios_fn::kDisplayCombination) return std::nullopt;
  return r.bl();
}

std::optional<uint8_t> ScreenDetector::ReadEgaInformation() {
  vpc::Registers r;
  r.set_ah(bios_fn::kAlternateSelect);
  r.set_bl(bios_fn::kEgaInformation);
  r = Video(r);
  // Without an enhanced adapter BL comes back as it went in.
  if (r.bl() == bios_fn::kEgaInformation) return std::nullopt;
  return r.bh();
}

void ScreenDetector::EnableCursorEmulation() {
  vpc::Registers r;
  r.ax = bios_fn::Ax(bios_fn::kAlternateSelect);
  r.set_bl(bios_fn::kCursorEmulation);
  Video(r);
}

void ScreenDetector::FindScreenRows() {
  state_.ScreenRows = Signed(state_.PrimaryAdapter) < kAdapterEnhancedColour
                          ? 25
                          : static_cast<uint8_t>(pc_.memory().Read8(vpc::bda::kRowsMinusOne) + 1);
}

void ScreenDetector::FindCursorShapes() {
  state_.StartCursorShape = pc_.memory().Read16(vpc::bda::kCursorShape);
  if (state_.PrimaryAdapter == kAdapterMonochrome && (state_.StartCursorShape & 0xFF) < 0x0C) {
    state_.StartCursorShape = 0x0B0C;
  }
  state_.UnderlineCursor = state_.VideoMode == kMonochromeMode ? 0x0B0C : 0x0607;
}

void ScreenDetector::SetEnhancedCursorEmulation() {
  if (state_.PrimaryAdapter != kAdapterEnhancedColour &&
      state_.PrimaryAdapter != kAdapterEnhancedMono) {
    return;
  }
  vpc::Memory& mem = pc_.memory();
  uint8_t info = mem.Read8(vpc::bda::kEgaInfo);
  if (state_.ScreenRows == 25) {
    info &= static_cast<uint8_t>(~kEgaShapesPassThrough);
  } else {
    // Shapes pass through: the underline is given in scan lines.
    info |= kEgaShapesPassThrough;
    const uint8_t height = mem.Read8(vpc::bda::kCharHeight);
    state_.UnderlineCursor = static_cast<uint16_t>(((height - 2) & 0xFF) << 8);
  }
  mem.Write8(vpc::bda::kEgaInfo, info);
}

void ScreenDetector::DetectCpu() {
  vpc::Cpu& cpu = pc_.cpu();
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

}  // namespace vantorel::vlu
