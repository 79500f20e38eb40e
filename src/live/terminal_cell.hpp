#pragma once

#include <cstdint>

#include "platform/terminal/palette.hpp"

namespace vantorel::live {

// A colour as a terminal application sets it: the terminal's default, one
// of the 256 indexed colours (0..15 the eight colours and their bright
// forms, 16..255 the xterm cube and grey ramp), or a direct colour.
struct TerminalColour {
  enum class Kind : uint8_t { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  uint8_t index = 0;   // kIndexed
  vpc::term::Rgb rgb;  // kRgb

  static constexpr TerminalColour Default() { return {}; }
  static constexpr TerminalColour Indexed(uint8_t i) { return {Kind::kIndexed, i, {}}; }
  static constexpr TerminalColour Direct(uint8_t r, uint8_t g, uint8_t b) {
    return {Kind::kRgb, 0, vpc::term::Rgb{r, g, b}};
  }
  bool operator==(const TerminalColour&) const = default;
};

// One cell of a terminal screen as the hosted application drew it, apart
// from whatever emulator keeps it. `ch` is 0 in a cell nothing was drawn
// in; a character of width 2 covers this cell and the next.
struct TerminalCell {
  char32_t ch = 0;
  uint8_t width = 1;
  TerminalColour foreground;
  TerminalColour background;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
};

// A cell of PC video memory: the code page 437 character and the attribute
// (foreground in bits 0..3, background in bits 4..6, blink in bit 7; bit 7
// is the background's bright bit when the cell does not blink).
struct PcCell {
  uint8_t code = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const PcCell&) const = default;
};

// What the PC shows for the default colours: light grey on black.
inline constexpr int kDefaultForeground = 7;
inline constexpr int kDefaultBackground = 0;

// The nearest of the PC palette's 16 colours (vpc::term::PcColour) to
// `colour`, by the squared distance of the channels; the lower index on a tie.
[[nodiscard]] int NearestPcColour(vpc::term::Rgb colour);
// The PC colour 0..15 of a terminal colour; `default_colour` for the default.
// Indexes 0..15 are the terminal's colours by name (red is ANSI 1 and PC 4),
// 16..255 and direct colours the nearest PC colour to their own.
[[nodiscard]] int PcColourOf(const TerminalColour& colour, int default_colour);

// The cell as the PC shows it. The character by code page 437 ('?' where it
// has no code, a space for an empty cell). The colours resolved, defaults
// included; then reverse swaps them, and bold brightens the foreground that
// is then shown (bit 3), as the PC console shows bold; blink sets bit 7 and
// keeps three bits of the background. Underline has no place in a colour
// attribute and is dropped. The width is the caller's to honour (ToPcScreen).
[[nodiscard]] PcCell ToPcCell(const TerminalCell& cell);

}  // namespace vantorel::live
