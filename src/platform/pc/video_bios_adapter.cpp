// VideoBios's answers about the adapter: the video state, the blink bit, the
// EGA's information and cursor emulation, and the display tables and codes
// of the machines that have them, each as the machine profile's adapter gives it.
#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/machine_profile.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/video_bios.hpp"

namespace vantorel::vpc {

void VideoBios::VideoState(Registers& r) const {
  const MachineProfile& p = profile_;
  r.set_al(static_cast<uint8_t>(bios_.Byte(bda::kVideoMode) |
                                (p.ega ? (bios_.Byte(bda::kEgaInfo) & 0x80) : 0)));
  r.set_ah(bios_.Byte(bda::kColumns));
  r.set_bh(bios_.Byte(bda::kActivePage));
}

void VideoBios::Palette(const Registers& r) {
  const MachineProfile& p = profile_;
  if (r.al() == bios_fn::kToggleBlink && (p.ega || p.display_code)) {
    uint8_t& control = bios_.Byte(bda::kModeControl);
    control = r.bl() ? (control | 0x20) : (control & ~0x20);
  }
}

void VideoBios::AlternateSelect(Registers& r) {
  const MachineProfile& p = profile_;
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
}

void VideoBios::ConvertibleDisplay(Registers& r) const {
  const MachineProfile& p = profile_;
  if (p.convertible_display) {
    // AX names the alternate display; the active one is described by the table.
    r.ax = p.convertible_alternate_display;
    r.es = memory_map::kRomSegment;
    r.di = memory_map::kConvertibleTableOffset;
  }
}

void VideoBios::DisplayCombination(Registers& r) const {
  const MachineProfile& p = profile_;
  if (p.display_code && r.al() <= bios_fn::kWriteDisplay) {
    if (r.al() == bios_fn::kReadDisplay) {
      r.set_bl(*p.display_code);
      r.set_bh(p.alternate_display_code);
    }
    r.set_al(0x1A);
  }
}

void VideoBios::Pc3270Display(Registers& r) const {
  const MachineProfile& p = profile_;
  if (r.al() == bios_fn::kReadDisplay && p.pc3270_display) {
    r.cx = memory_map::kRomSegment;
    r.dx = memory_map::kPc3270TableOffset;
  }
}

}  // namespace vantorel::vpc
