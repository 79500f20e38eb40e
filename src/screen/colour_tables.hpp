#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantorel::vlu {

// A table of colour bytes looked up by position, counted from 1 as the
// colour choices have always counted them.
template <size_t N>
struct ColourTable {
  std::array<uint8_t, N> colours;

  // The colour at `position` (1..N); a position outside the table throws.
  constexpr uint8_t operator[](size_t position) const { return colours.at(position - 1); }
  static constexpr size_t size() { return N; }
};

// Foreground colours 0..15 at positions 1..16.
inline constexpr ColourTable<16> ForegroundColours{
    {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF}};
// Background colours already moved into the high nibble, 00h..70h at
// positions 1..8, so that an attribute byte is a background plus a foreground.
inline constexpr ColourTable<8> BackgroundColours{{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}};

}  // namespace vantorel::vlu
