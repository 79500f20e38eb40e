#pragma once

#include <cstdint>

namespace vantorel::vpc::term {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour the PC shows for palette index 0..15 (6 is brown, not dark yellow).
Rgb PcColour(int index);

// The ANSI colour index (0..15) for PC palette index 0..15: the PC counts
// blue as bit 0 and red as bit 2, ANSI the other way round.
int AnsiIndex(int pc_index);

// The nearest of the xterm 256-colour indexes 16..255 (the 6x6x6 cube and the
// grey ramp). Indexes 0..15 are left out: their colours are the user's theme.
int Nearest256(Rgb colour);
// The colour of xterm index 16..255 (the cube and grey ramp Nearest256
// chooses from); an index outside them is clamped into them.
Rgb Xterm256Colour(int index);

}  // namespace vantorel::vpc::term
