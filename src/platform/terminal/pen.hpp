#pragma once

#include <optional>
#include <string>

#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc::term {

// The terminal's drawing attributes for a cell, in the terminal's own colour
// terms: packed 0xRRGGBB with direct colour, otherwise a colour index.
struct Pen {
  static constexpr int kUnknownColour = -1;  // after a reset: the terminal's default

  int foreground = kUnknownColour;
  int background = kUnknownColour;
  bool bold = false;
  bool underline = false;
  bool blink = false;    // the terminal's own blinking
  bool reverse = false;  // foreground and background swapped by the terminal
  bool operator==(const Pen&) const = default;
};

// Colourless (the terminal has no strings to set colours) leaves both
// colours at the terminal's default.
Pen PenFor(const CellLook& look, ColourDepth depth, bool colourless = false);

// Appends what turns the terminal's attributes from `current` (unknown when
// empty) into `wanted`, and records `wanted` as the current ones.
void AppendPenChange(std::string& out, std::optional<Pen>& current, const Pen& wanted,
                     const TerminalCaps& caps);

}  // namespace vantorel::vpc::term
