#pragma once

#include <cstdint>

#include "platform/pc/memory.hpp"

namespace vantorel::vpc::bda {

// Linear addresses of the BIOS data area fields the machine keeps (segment 0040h).
inline constexpr uint32_t kBase = 0x400;
inline constexpr uint32_t kShiftFlags = kBase + 0x17;       // byte: shift, ctrl, alt, locks, insert
inline constexpr uint32_t kShiftFlags2 = kBase + 0x18;      // byte: keys held down
inline constexpr uint32_t kAltKeypad = kBase + 0x19;        // byte: Alt + keypad entry so far
inline constexpr uint32_t kKeyBufferHead = kBase + 0x1A;    // word: offset from 0040h
inline constexpr uint32_t kKeyBufferTail = kBase + 0x1C;    // word
inline constexpr uint32_t kKeyBuffer = kBase + 0x1E;        // 16 words
inline constexpr uint32_t kVideoMode = kBase + 0x49;        // byte
inline constexpr uint32_t kColumns = kBase + 0x4A;          // word
inline constexpr uint32_t kPageSize = kBase + 0x4C;         // word: bytes of one page
inline constexpr uint32_t kPageStart = kBase + 0x4E;        // word
inline constexpr uint32_t kCursorPositions = kBase + 0x50;  // 8 words: low column, high row
inline constexpr uint32_t kCursorShape = kBase + 0x60;      // word: high start line, low end line
inline constexpr uint32_t kActivePage = kBase + 0x62;       // byte
inline constexpr uint32_t kCrtcPort = kBase + 0x63;         // word: 3D4h or 3B4h
inline constexpr uint32_t kModeControl = kBase + 0x65;      // byte: bit 5 blink
inline constexpr uint32_t kTickCount = kBase + 0x6C;        // dword
inline constexpr uint32_t kMidnight = kBase + 0x70;         // byte
inline constexpr uint32_t kBreak = kBase + 0x71;            // byte: bit 7 Ctrl-Break seen
inline constexpr uint32_t kKeyBufferStart = kBase + 0x80;   // word
inline constexpr uint32_t kKeyBufferEnd = kBase + 0x82;     // word
inline constexpr uint32_t kRowsMinusOne = kBase + 0x84;     // byte
inline constexpr uint32_t kCharHeight = kBase + 0x85;       // word
inline constexpr uint32_t kEgaInfo = kBase + 0x87;          // byte
inline constexpr uint32_t kEgaSwitches = kBase + 0x88;      // byte
inline constexpr uint32_t kVgaOptions = kBase + 0x89;       // byte
inline constexpr uint32_t kKeyboardFlags3 = kBase + 0x96;   // byte: E0 prefix seen, enhanced kbd
inline constexpr uint32_t kKeyboardFlags4 = kBase + 0x97;   // byte: acknowledge / resend seen

// The model byte at F000:FFFE.
inline constexpr uint32_t kModelByte = 0xFFFFE;

// The BIOS's own access to its data area, by linear address: unwatched,
// since the BIOS keeping its records is not the program polling them.
class BiosData {
 public:
  explicit BiosData(Memory& memory) : memory_(memory) {}

  uint8_t& Byte(uint32_t at) const { return memory_.Raw(at, 1)[0]; }
  uint16_t Word(uint32_t at) const {
    auto b = memory_.Raw(at, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  void SetWord(uint32_t at, uint16_t value) const {
    auto b = memory_.Raw(at, 2);
    b[0] = static_cast<uint8_t>(value);
    b[1] = static_cast<uint8_t>(value >> 8);
  }

 private:
  Memory& memory_;
};

}  // namespace vantorel::vpc::bda
