#include "platform/terminal/pen.hpp"

#include "platform/terminal/palette.hpp"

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

void AppendColour(std::string& out, const TermTemplate& indexed, const TermTemplate& rgb,
                  int colour, ColourDepth depth) {
  if (depth == ColourDepth::kDirect) {
    rgb.AppendTo(out, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  } else {
    indexed.AppendTo(out, colour);
  }
}

// Only a reset brings a colour back to the terminal's default.
bool Defaulted(int current, int wanted) {
  return wanted == Pen::kUnknownColour && current != Pen::kUnknownColour;
}

}  // namespace

Pen PenFor(const CellLook& look, ColourDepth depth, bool colourless) {
  Pen pen;
  if (!colourless) {
    pen.foreground = TerminalColour(look.foreground, depth);
    pen.background = TerminalColour(look.background, depth);
  }
  pen.underline = look.underline;
  // With eight colours, bold is the only way to a bright foreground.
  pen.bold = depth == ColourDepth::k8 && look.foreground >= 8;
  return pen;
}

void AppendPenChange(std::string& out, std::optional<Pen>& current, const Pen& wanted,
                     const TerminalCaps& caps) {
  // Terminfo has no strings to end bold, underline, blink or reverse alone: a reset
  // ends them all, and takes the colours with it.
  if (!current || (current->bold && !wanted.bold) || (current->underline && !wanted.underline) ||
      (current->blink && !wanted.blink) || (current->reverse && !wanted.reverse) ||
      Defaulted(current->foreground, wanted.foreground) ||
      Defaulted(current->background, wanted.background)) {
    caps.exit_attributes.AppendTo(out);
    current = Pen{};
  }
  if (wanted.bold && !current->bold) caps.bold.AppendTo(out);
  if (wanted.underline && !current->underline) caps.underline.AppendTo(out);
  if (wanted.blink && !current->blink) caps.blink.AppendTo(out);
  if (wanted.reverse && !current->reverse) caps.reverse.AppendTo(out);
  if (wanted.foreground != current->foreground) {
    AppendColour(out, caps.set_foreground, caps.set_foreground_rgb, wanted.foreground, caps.depth);
  }
  if (wanted.background != current->background) {
    AppendColour(out, caps.set_background, caps.set_background_rgb, wanted.background, caps.depth);
  }
  current = wanted;
}

}  // namespace vantorel::vpc::term
