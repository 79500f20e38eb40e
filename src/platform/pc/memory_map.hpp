#pragma once

#include <cstdint>

namespace vantorel::vpc::memory_map {

// Where things lie in the virtual PC's first megabyte. Below the heap sit the
// interrupt table, the BIOS data area, DOS, resident programs and the
// program's own code and data; video memory and the ROM are at their PC places.
// The program segment prefix DOS made for the program; its default disk
// transfer area is at offset 80h.
inline constexpr uint16_t kPspSegment = 0x08F0;
inline constexpr uint16_t kDefaultDtaOffset = 0x0080;
// The run-time library's own data: the file name handed to DOS (ASCIIZ,
// at most 255 characters).
inline constexpr uint32_t kRuntimeFileName = 0x09000;
inline constexpr uint32_t kRuntimeFileNameSize = 256;
// The program's own data that it hands to a resident program by address.
inline constexpr uint32_t kProgramData = 0x09100;
inline constexpr uint16_t kProgramDataSegment = 0x0910;
inline constexpr uint32_t kResidentStart = 0x0A000;  // memory resident programs may reserve
inline constexpr uint32_t kResidentEnd = 0x1A000;
inline constexpr uint32_t kHeapStart = 0x1A000;
inline constexpr uint32_t kHeapDefaultLimit = 512000;  // what a 640 KB PC leaves a program
inline constexpr uint32_t kHeapMaxEnd = 0xA0000;
inline constexpr uint32_t kMonoVideo = 0xB0000;
inline constexpr uint32_t kColourVideo = 0xB8000;
inline constexpr uint32_t kVideoEnd = 0xC0000;
// BIOS ROM tables answered by the PC Convertible's and the 3270 PC's video calls.
inline constexpr uint16_t kRomSegment = 0xF000;
inline constexpr uint16_t kConvertibleTableOffset = 0xE000;
inline constexpr uint16_t kPc3270TableOffset = 0xE040;

}  // namespace vantorel::vpc::memory_map
