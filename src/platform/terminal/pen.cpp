#include "platform/terminal/pen.hpp"

#include "platform/terminal/palette.hpp"
#include "platform/terminal/terminfo_caps.hpp"

namespace vantorel::vpc::term {
namespace {

int Packed(Rgb colour) {
  return (colour.red << 16) | (colour.green << 8) | colour.blue;
}

int TerminalColour(uint8_t pc_index, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kDirect:
      return Packed(PcColour(pc_index));
    case ColourDepth::k256:
      return Nearest256(PcColour(pc_index));
    case ColourDepth::k16:
      return AnsiIndex(pc_index);
    case ColourDepth::k8:
      break;
  }
  return AnsiIndex(pc_index & 7);
}

std::string ColourString(const std::string& indexed, const std::string& rgb, int colour,
                         ColourDepth depth) {
  if (depth == ColourDepth::kDirect) {
    return ExpandCap(rgb, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  }
  return ExpandCap(indexed, colour);
}

}  // namespace

Pen PenFor(const CellLook& look, ColourDepth depth) {
  Pen pen;
  pen.foreground = TerminalColour(look.foreground, depth);
  pen.background = TerminalColour(look.background, depth);
  pen.underline = look.underline;
  // With eight colours, bold is the only way to a bright foreground.
  pen.bold = depth == ColourDepth::k8 && look.foreground >= 8;
  return pen;
}

void AppendPenChange(std::string& out, std::optional<Pen>& current, const Pen& wanted,
                     const TerminalCaps& caps) {
  // Terminfo has no strings to end bold or underline alone: a reset ends
  // both, and takes the colours with it.
  if (!current || (current->bold && !wanted.bold) || (current->underline && !wanted.underline)) {
    out += caps.exit_attributes;
    current = Pen{};
  }
  if (wanted.bold && !current->bold) out += caps.bold;
  if (wanted.underline && !current->underline) out += caps.underline;
  if (wanted.foreground != current->foreground) {
    out +=
        ColourString(caps.set_foreground, caps.set_foreground_rgb, wanted.foreground, caps.depth);
  }
  if (wanted.background != current->background) {
    out +=
        ColourString(caps.set_background, caps.set_background_rgb, wanted.background, caps.depth);
  }
  current = wanted;
}

}  // namespace vantorel::vpc::term
