#pragma once

#include <cstdint>

// The BIOS services a program calls, by interrupt and by the number it puts
// in AH.
namespace vantorel::vpc::bios_fn {

inline constexpr uint8_t kVideoInterrupt = 0x10;
inline constexpr uint8_t kSetMode = 0x00;             // AL = mode
inline constexpr uint8_t kSetCursorShape = 0x01;      // CH = start line, CL = end line
inline constexpr uint8_t kSetCursorPosition = 0x02;   // BH = page, DH = row, DL = column
inline constexpr uint8_t kReadCursor = 0x03;          // BH = page; DX := place, CX := shape
inline constexpr uint8_t kSelectPage = 0x05;          // AL = page
inline constexpr uint8_t kScrollUp = 0x06;            // AL = lines (0 blanks), BH = attribute,
inline constexpr uint8_t kScrollDown = 0x07;          // CX = top left, DX = bottom right
inline constexpr uint8_t kReadCell = 0x08;            // AL := character, AH := attribute
inline constexpr uint8_t kWriteCell = 0x09;           // AL = character, BL = attribute, CX = count
inline constexpr uint8_t kWriteCharacter = 0x0A;      // AL = character, CX = count
inline constexpr uint8_t kTeletype = 0x0E;            // AL = character
inline constexpr uint8_t kVideoState = 0x0F;          // AL := mode, AH := columns, BH := page
inline constexpr uint8_t kPalette = 0x10;             // AL = 3: BL = blink (1) or intensity (0)
inline constexpr uint8_t kAlternateSelect = 0x12;     // BL = 10h: EGA information; 34h: cursor
inline constexpr uint8_t kConvertibleDisplay = 0x15;  // ES:DI := the display table
inline constexpr uint8_t kDisplayCombination = 0x1A;  // AL = 0 read; AL := 1Ah where offered
inline constexpr uint8_t kPc3270Display = 0x30;       // AL = 0: CX:DX := the display table
// The subfunctions.
inline constexpr uint8_t kToggleBlink = 0x03;  // kPalette's AL
// kAlternateSelect's BL: the EGA information (BH := 0 colour, 1 monochrome;
// BL := memory), and the cursor emulation (AL = 0 on, 1 off: the BIOS
// translates shapes).
inline constexpr uint8_t kEgaInformation = 0x10;
inline constexpr uint8_t kCursorEmulation = 0x34;
inline constexpr uint8_t kReadDisplay = 0x00;   // kDisplayCombination's and kPc3270Display's AL
inline constexpr uint8_t kWriteDisplay = 0x01;  // kDisplayCombination's AL

inline constexpr uint8_t kKeyboardInterrupt = 0x16;
inline constexpr uint8_t kReadKey = 0x00;     // AX := the key word, waiting for one
inline constexpr uint8_t kKeyWaiting = 0x01;  // ZF clear and AX := the key word, if one waits
inline constexpr uint8_t kShiftState = 0x02;  // AL := the shift states (0040:0017)
inline constexpr uint8_t kStoreKey = 0x05;    // CX = a key word for the buffer; AL := 1 if full
inline constexpr uint8_t kReadKeyExtended = 0x10;
inline constexpr uint8_t kKeyWaitingExtended = 0x11;
inline constexpr uint8_t kExtendedShiftState = 0x12;  // AL as 02h, AH := the keys held

// The keyboard's hardware interrupt, raised for each byte in port 60h, and
// the interrupts its BIOS handler calls.
inline constexpr uint8_t kKeyboardHardwareInterrupt = 0x09;  // a byte in port 60h
inline constexpr uint8_t kPrintScreenInterrupt = 0x05;
inline constexpr uint8_t kCtrlBreakInterrupt = 0x1B;

// AX for `function` with `al`.
constexpr uint16_t Ax(uint8_t function, uint8_t al = 0) {
  return static_cast<uint16_t>(function << 8 | al);
}

}  // namespace vantorel::vpc::bios_fn
