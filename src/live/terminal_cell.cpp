/*
 * Turns a terminal cell into the character and attribute bytes of PC video memory: ToPcCell
 * resolves both colours through PcColourOf, which may search the palette, before it applies the
 * cell's flags.
 */
#include "live/terminal_cell.hpp"

#include <optional>
#include <utility>

#include "platform/pc/cp437.hpp"

namespace vantorel::live {
namespace {

int Square(int v) {
  return v * v;
}

int Distance(vpc::term::Rgb a, vpc::term::Rgb b) {
  // No square root is taken, because the sums are only compared with each other.
  return Square(a.red - b.red) + Square(a.green - b.green) + Square(a.blue - b.blue);
}

uint8_t CodeOf(char32_t ch) {
  if (ch == 0) return ' ';
  const std::optional<uint8_t> code = vpc::UnicodeToCp437(ch);
  return code.value_or(static_cast<uint8_t>('?'));
}

}  // namespace

int NearestPcColour(vpc::term::Rgb colour) {
  int best = 0;
  int best_distance = Distance(colour, vpc::term::PcColour(0));
  for (int index = 1; index < 16; ++index) {
    const int distance = Distance(colour, vpc::term::PcColour(index));
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

int PcColourOf(const TerminalColour& colour, int default_colour) {
  switch (colour.kind) {
    case TerminalColour::Kind::kDefault:
      return default_colour;
    case TerminalColour::Kind::kIndexed:
      // Swapping the blue and red bits is its own inverse: AnsiIndex turns
      // an ANSI index into the PC's as well as the other way round.
      if (colour.index < 16) return vpc::term::AnsiIndex(colour.index);
      return NearestPcColour(vpc::term::Xterm256Colour(colour.index));
    case TerminalColour::Kind::kRgb:
      return NearestPcColour(colour.rgb);
  }
  // Reached only if kind holds none of the three enumerators, since each case returns.
  return default_colour;
}

PcCell ToPcCell(const TerminalCell& cell) {
  int foreground = PcColourOf(cell.foreground, kDefaultForeground);
  int background = PcColourOf(cell.background, kDefaultBackground);
  if (cell.reverse) std::swap(foreground, background);
  // Done after the swap: a default cell with reverse and bold gets foreground 0 | 8 on background
  // 7, attribute 0x78.
  if (cell.bold) foreground |= 8;
  int attribute = foreground | background << 4;
  // With foreground 7, backgrounds 4 and 12 both give 0xC7, as blink takes the bit that tells them
  // apart.
  if (cell.blink) attribute = (attribute & 0x7F) | 0x80;
  return PcCell{CodeOf(cell.ch), static_cast<uint8_t>(attribute)};
}

}  // namespace vantorel::live
