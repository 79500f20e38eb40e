#include "platform/pc/machine_profile.hpp"

namespace vantorel::vpc {
namespace {

MachineProfile Vga() {
  MachineProfile p;
  p.name = "vga";
  p.display_code = 0x08;  // VGA with colour display
  p.ega = EgaInformation{0, 3, 0, 9};
  return p;
}

MachineProfile Vga50() {
  MachineProfile p = Vga();
  p.name = "vga50";
  p.rows = 50;
  p.char_height = 8;
  return p;
}

MachineProfile Ega() {
  MachineProfile p;
  p.name = "ega";
  p.char_height = 14;
  p.cpu = CpuClass::k80286;
  p.vga_options = 0;
  p.ega = EgaInformation{0, 3, 0, 9};  // enhanced colour display
  return p;
}

MachineProfile Ega43() {
  MachineProfile p = Ega();
  p.name = "ega43";
  p.rows = 43;
  p.char_height = 8;
  return p;
}

MachineProfile EgaMono() {
  MachineProfile p = Ega();
  p.name = "egamono";
  p.video_mode = 7;
  p.cursor_shape = 0x0B0C;
  p.ega_info_byte = 0x62;  // bit 1: monochrome monitor attached
  p.ega = EgaInformation{1, 3, 0, 0x0B};
  return p;
}

// An IBM PC/XT with the colour graphics adapter: no BIOS calls beyond the
// original ones, the data area past 0040:0084 left at zero, snow in 80 columns.
MachineProfile Cga() {
  MachineProfile p;
  p.name = "cga";
  p.char_height = 8;
  p.model_byte = 0xFE;
  p.cpu = CpuClass::k8086;
  p.snow = true;
  p.keeps_row_count = false;
  p.ega_info_byte = 0;
  p.vga_options = 0;
  return p;
}

MachineProfile Cga40() {
  MachineProfile p = Cga();
  p.name = "cga40";
  p.video_mode = 1;
  p.columns = 40;
  return p;
}

MachineProfile Mda() {
  MachineProfile p = Cga();
  p.name = "mda";
  p.video_mode = 7;
  p.char_height = 14;
  p.model_byte = 0xFF;
  p.snow = false;
  p.cursor_shape = 0x0B0C;
  return p;
}

// PS/2 Model 30: the multicolour graphics array answers the display
// combination call with an analog colour display but has no enhanced-adapter call.
MachineProfile Mcga() {
  MachineProfile p;
  p.name = "mcga";
  p.model_byte = 0xFA;
  p.cpu = CpuClass::k8086;
  p.display_code = 0x0C;
  p.ega_info_byte = 0;
  return p;
}

MachineProfile PcJr() {
  MachineProfile p = Cga();
  p.name = "pcjr";
  p.model_byte = 0xFD;
  p.snow = false;  // the PCjr's video gate array shows no snow
  // Switched to 80 columns (the programs here need them); the PCjr itself starts in 40.
  return p;
}

MachineProfile Convertible() {
  MachineProfile p = Cga();
  p.name = "convertible";
  p.model_byte = 0xF9;
  p.snow = false;                  // the built-in LCD
  p.convertible_display = 0x5140;  // the LCD is active, no external monitor attached
  return p;
}

MachineProfile Pc3270() {
  MachineProfile p = Cga();
  p.name = "pc3270";
  p.snow = false;
  p.pc3270_display = 0x00;  // monitor type 00h: the 5272 colour display on its standard adapter
  return p;
}

}  // namespace

const std::vector<MachineProfile>& StandardProfiles() {
  static const std::vector<MachineProfile> kProfiles = {
      Vga(),   Vga50(), Ega(),  Ega43(), EgaMono(),     Cga(),
      Cga40(), Mda(),   Mcga(), PcJr(),  Convertible(), Pc3270()};
  return kProfiles;
}

std::optional<MachineProfile> FindProfile(std::string_view name) {
  for (const auto& p : StandardProfiles()) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

std::string ProfileNameList() {
  std::string out;
  for (const auto& p : StandardProfiles()) {
    if (!out.empty()) out += ", ";
    out += p.name;
  }
  return out;
}

}  // namespace vantorel::vpc
