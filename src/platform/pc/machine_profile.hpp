#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vpc {

// Processor class as the flags-register and shift tests see it.
enum class CpuClass : uint8_t { k8086 = 0, k80186 = 1, k80286 = 2, k80386 = 3 };

// What the enhanced adapter's information call (INT 10h AH=12h BL=10h) answers.
struct EgaInformation {
  uint8_t monochrome = 0;  // BH: 0 colour display, 1 monochrome display
  uint8_t memory = 3;      // BL: 0 = 64K ... 3 = 256K
  uint8_t features = 0;    // CH
  uint8_t switches = 9;    // CL
};

// A machine profile: everything the BIOS and the hardware answer about the
// display and the processor. Plain fields, so a test can build one by hand.
struct MachineProfile {
  std::string name;
  uint8_t video_mode = 3;
  uint8_t columns = 80;
  uint8_t rows = 25;          // rows the adapter shows
  uint8_t char_height = 16;   // scan lines per character (BIOS data 0040:0085)
  uint8_t model_byte = 0xFC;  // F000:FFFE
  CpuClass cpu = CpuClass::k80386;
  bool blink = true;               // attribute bit 7 blinks (otherwise bright background)
  bool snow = false;               // touching video memory while displaying shows snow
  bool keeps_row_count = true;     // the BIOS keeps 0040:0084 (EGA and later)
  uint16_t cursor_shape = 0x0607;  // BIOS data 0040:0060 at power-on
  uint8_t ega_info_byte = 0x60;    // BIOS data 0040:0087 at power-on
  uint8_t vga_options = 0x11;      // BIOS data 0040:0089

  // INT 10h AX=1A00h: the active display code, or nothing when not supported.
  std::optional<uint8_t> display_code;
  uint8_t alternate_display_code = 0;
  // INT 10h AH=12h BL=10h: present on enhanced adapters and the VGA.
  std::optional<EgaInformation> ega;
  // INT 10h AH=15h on the PC Convertible: first word of the active display's table
  // (5140h LCD, 5153h colour monitor, 5151h monochrome monitor) ...
  std::optional<uint16_t> convertible_display;
  // ... and AX of that call: the alternate display's model, 0 when there is none.
  uint16_t convertible_alternate_display = 0;
  // INT 10h AX=3000h on the 3270 PC: byte at offset 2 of its configuration table.
  std::optional<uint8_t> pc3270_display;

  bool Monochrome() const { return video_mode == 7; }
  uint16_t VideoSegment() const { return Monochrome() ? 0xB000 : 0xB800; }
};

// The named profiles, `vga` first (the default).
const std::vector<MachineProfile>& StandardProfiles();
std::optional<MachineProfile> FindProfile(std::string_view name);
// "vga, vga50, ..." for messages that list the known profiles.
std::string ProfileNameList();

}  // namespace vantorel::vpc
