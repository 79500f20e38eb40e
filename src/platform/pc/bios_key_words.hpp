#pragma once

// The key words of a US keyboard on an enhanced (101-key) AT BIOS: what the
// keyboard interrupt stores for each make code in each shift state, and
// what the compatible and extended reads of INT 16h make of a stored word.

#include <array>
#include <cstdint>
#include <optional>

namespace vantorel::vpc::key_words {

// A key gives nothing in that state.
constexpr uint16_t kNone = 0xFFFF;
// The character of a word that only the extended read (AH=10h) gives; the
// compatible read (AH=00h) drops it, the extended one hands out character 0.
constexpr uint8_t kExtendedOnly = 0xF0;

// The words of one key of the main block and the keypad, by shift state.
struct KeyRow {
  uint16_t normal = kNone, shift = kNone, ctrl = kNone, alt = kNone;
  bool letter = false;  // Caps Lock swaps its normal and shifted words
};

constexpr uint16_t Word(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// The main block, indexed by make code.
using MainTable = std::array<KeyRow, 0x59>;

// The keys that type characters: the four rows of the typewriter block and
// the control characters they give with Ctrl.
constexpr void AddTypingKeys(MainTable& t) {
  auto key = [&t](uint8_t scan, uint8_t normal, uint8_t shifted) {
    t[scan].normal = Word(scan, normal);
    t[scan].shift = Word(scan, shifted);
  };
  constexpr const char* kRows[][2] = {{"1234567890-=", "!@#$%^&*()_+"},
                                      {"qwertyuiop[]", "QWERTYUIOP{}"},
                                      {"asdfghjkl;'`", "ASDFGHJKL:\"~"},
                                      {"\\zxcvbnm,./", "|ZXCVBNM<>?"}};
  constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; kRows[row][0][i] != '\0'; ++i) {
      const auto scan = static_cast<uint8_t>(kRowStart[row] + i);
      const auto ch = static_cast<uint8_t>(kRows[row][0][i]);
      key(scan, ch, static_cast<uint8_t>(kRows[row][1][i]));
      if (ch >= 'a' && ch <= 'z') {
        t[scan].letter = true;
        t[scan].ctrl = Word(scan, static_cast<uint8_t>(ch - 0x60));
        t[scan].alt = Word(scan, 0);
      } else {
        // Alt with the punctuation keys is new with the enhanced keyboard.
        t[scan].alt = Word(scan, kExtendedOnly);
      }
    }
  }
  // Alt with the top row: 7800h-8300h.
  for (uint8_t scan = 0x02; scan <= 0x0D; ++scan) t[scan].alt = Word(scan + 0x76, 0);
  // The control characters the keyboard can type.
  t[0x03].ctrl = Word(0x03, 0x00);  // Ctrl-2: NUL
  t[0x07].ctrl = Word(0x07, 0x1E);  // Ctrl-6
  t[0x0C].ctrl = Word(0x0C, 0x1F);  // Ctrl--
  t[0x1A].ctrl = Word(0x1A, 0x1B);  // Ctrl-[
  t[0x1B].ctrl = Word(0x1B, 0x1D);  // Ctrl-]
  t[0x2B].ctrl = Word(0x2B, 0x1C);  // Ctrl-backslash
}

// Esc, Backspace, Tab, Enter, Space, keypad * and the function keys.
constexpr void AddOtherKeys(MainTable& t) {
  t[0x01] = {0x011B, 0x011B, 0x011B, Word(0x01, kExtendedOnly)};  // Esc
  t[0x0E] = {0x0E08, 0x0E08, 0x0E7F, Word(0x0E, kExtendedOnly)};  // Backspace
  t[0x0F] = {0x0F09, 0x0F00, 0x9400, 0xA500};                     // Tab
  t[0x1C] = {0x1C0D, 0x1C0D, 0x1C0A, Word(0x1C, kExtendedOnly)};  // Enter
  t[0x39] = {0x3920, 0x3920, 0x3920, 0x3920};                     // Space
  t[0x37] = {0x372A, 0x372A, 0x9600, Word(0x37, kExtendedOnly)};  // keypad *
  for (uint8_t i = 0; i < 10; ++i) {                              // F1-F10
    const auto scan = static_cast<uint8_t>(0x3B + i);
    t[scan] = {Word(scan, 0), Word(0x54 + i, 0), Word(0x5E + i, 0), Word(0x68 + i, 0)};
  }
  t[0x57] = {0x8500, 0x8700, 0x8900, 0x8B00};  // F11
  t[0x58] = {0x8600, 0x8800, 0x8A00, 0x8C00};  // F12
}

// The keypad: the shifted word is the digit (Num Lock or Shift); with Alt
// the digits make a character code, so there is no Alt word.
constexpr void AddKeypad(MainTable& t) {
  t[0x47] = {0x4700, 0x4737, 0x7700, kNone};                      // 7 Home
  t[0x48] = {0x4800, 0x4838, 0x8D00, kNone};                      // 8 Up
  t[0x49] = {0x4900, 0x4939, 0x8400, kNone};                      // 9 PgUp
  t[0x4A] = {0x4A2D, 0x4A2D, 0x8E00, Word(0x4A, kExtendedOnly)};  // -
  t[0x4B] = {0x4B00, 0x4B34, 0x7300, kNone};                      // 4 Left
  t[0x4C] = {Word(0x4C, kExtendedOnly), 0x4C35, 0x8F00, kNone};   // 5
  t[0x4D] = {0x4D00, 0x4D36, 0x7400, kNone};                      // 6 Right
  t[0x4E] = {0x4E2B, 0x4E2B, 0x9000, Word(0x4E, kExtendedOnly)};  // +
  t[0x4F] = {0x4F00, 0x4F31, 0x7500, kNone};                      // 1 End
  t[0x50] = {0x5000, 0x5032, 0x9100, kNone};                      // 2 Down
  t[0x51] = {0x5100, 0x5133, 0x7600, kNone};                      // 3 PgDn
  t[0x52] = {0x5200, 0x5230, 0x9200, kNone};                      // 0 Ins
  t[0x53] = {0x5300, 0x532E, 0x9300, kNone};                      // . Del
}

// The US keyboard of an enhanced (101-key) AT BIOS.
constexpr MainTable MakeMainTable() {
  MainTable t{};
  AddTypingKeys(t);
  AddOtherKeys(t);
  AddKeypad(t);
  return t;
}

constexpr MainTable kMainKeys = MakeMainTable();

// The grey keys (sent after E0h). Shift does not change them, and the cursor
// block stores E0h as its character so a program can tell it from the keypad.
struct GreyRow {
  uint8_t scan;
  uint16_t normal, ctrl, alt;
};

constexpr std::array<GreyRow, 12> kGreyKeys = {{
    {0x1C, 0xE00D, 0xE00A, 0xA600},  // keypad Enter
    {0x35, 0xE02F, 0x9500, 0xA400},  // keypad /
    {0x47, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x48, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x49, 0x49E0, 0x84E0, 0x9900},  // PgUp
    {0x4B, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x4D, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x4F, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x50, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x51, 0x51E0, 0x76E0, 0xA100},  // PgDn
    {0x52, 0x52E0, 0x92E0, 0xA200},  // Ins
    {0x53, 0x53E0, 0x93E0, 0xA300},  // Del
}};

// The keypad digit of a make code, -1 for the keys that are not digits.
constexpr int KeypadDigit(uint8_t scan) {
  constexpr int kDigits[] = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0, -1};
  return scan >= 0x47 && scan <= 0x53 ? kDigits[scan - 0x47] : -1;
}

constexpr bool IsKeypadCursorKey(uint8_t scan) {
  return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E;
}

// What the compatible read (AH=00h/01h) makes of a stored word, as an
// enhanced BIOS does for programs written for the 84-key keyboard: keypad
// Enter and / get their main-block scan codes, the grey cursor keys lose
// their E0h, and words that keyboard never sent are dropped. Dropped are
// those marked F0h and those with a scan code above 84h, except Ctrl-Up
// (8Dh) and Ctrl-Down (91h): we hand those out here too, because programs
// of this machine read them through the compatible functions; a stricter
// BIOS drops them as well.
inline std::optional<uint16_t> CompatibleWord(uint16_t word) {
  const auto scan = static_cast<uint8_t>(word >> 8);
  const auto ch = static_cast<uint8_t>(word);
  if (scan == 0xE0) return Word(ch == 0x0D || ch == 0x0A ? 0x1C : 0x35, ch);
  if (scan > 0x84 && scan != 0x8D && scan != 0x91) return std::nullopt;
  if (ch == kExtendedOnly && scan != 0) return std::nullopt;
  if (ch == 0xE0 && scan != 0) return Word(scan, 0);
  return word;
}

// The extended read (AH=10h/11h) gives words as stored, the F0h mark aside.
inline uint16_t ExtendedWord(uint16_t word) {
  if ((word & 0xFF) == kExtendedOnly && (word >> 8) != 0) return word & 0xFF00;
  return word;
}

}  // namespace vantorel::vpc::key_words
