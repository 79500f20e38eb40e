#pragma once

#include <cstdint>

// The screen the terminal probe draws, known to the tests that read it back:
// every character code and every attribute, blinking cells included.
namespace vantorel::test {

struct ProbeCell {
  uint8_t ch;
  uint8_t attr;
};

constexpr int kProbeColumns = 80;
constexpr int kProbeRows = 25;
// The cursor the probe leaves, 0-based, as a block.
constexpr int kProbeCursorRow = 20;
constexpr int kProbeCursorColumn = 40;
// The cell a typed key changes (the benchmark's one-cell change).
constexpr int kProbeTickRow = 24;
constexpr int kProbeTickColumn = 79;

// Rows 0-7: all 256 character codes, 32 a row (80 columns: codes in columns
// 0-31, then the same codes again in 32-63), in light grey on blue.
// Rows 8-15: the 16 foregrounds on the 8 backgrounds, with letters.
// Rows 16-17: blinking cells (bit 7) beside the same without it.
// The rest: box drawing in white on black.
constexpr ProbeCell ProbeCellAt(int row, int column) {
  if (row < 8) {
    return {static_cast<uint8_t>(row * 32 + column % 32), 0x17};
  }
  if (row < 16) {
    const int background = row - 8;
    const int foreground = column % 16;
    return {static_cast<uint8_t>('A' + column % 26),
            static_cast<uint8_t>(background << 4 | foreground)};
  }
  if (row < 18) {
    const bool blinking = column % 2 == 0;
    return {static_cast<uint8_t>('0' + column % 10),
            static_cast<uint8_t>((blinking ? 0x80 : 0) | ((row - 16) ? 0x4E : 0x1F))};
  }
  constexpr uint8_t kBox[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xB0, 0xB1, 0xB2,
                              0xDB, 0xDC, 0xDF, 0xFA, 0xF9, 0xFB, 0xFE, 0x01, 0x7F};
  return {kBox[column % sizeof kBox], 0x0F};
}

}  // namespace vantorel::test
