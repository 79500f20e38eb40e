#pragma once

#include <string>

namespace vantorel::vpc::term {

// How many colours the terminal can be told, best first.
enum class ColourDepth {
  kDirect,  // any RGB colour (the PC palette exactly)
  k256,     // the 256-colour cube and grey ramp (the nearest of those)
  k16,      // the 16 ANSI colours, bright ones included
  k8,       // the 8 ANSI colours; bright foregrounds by bold
};

// The terminal's capabilities, as its terminfo description gives them. The
// parameterised strings are terminfo templates, expanded with tiparm(); an
// empty string means the terminal lacks the capability.
struct TerminalCaps {
  int columns = 80;  // the terminal's size now
  int rows = 25;

  std::string cursor_address;    // cup: row, column (0-based)
  std::string clear_screen;      // clear
  std::string exit_attributes;   // sgr0
  std::string bold;              // bold
  std::string underline;         // smul
  std::string reverse;           // rev
  std::string cursor_invisible;  // civis
  std::string cursor_normal;     // cnorm
  std::string cursor_style;  // Ss: DECSCUSR style number (1 blinking block, 3 blinking underline)
  std::string cursor_style_reset;  // Se

  ColourDepth depth = ColourDepth::k8;
  std::string set_foreground;      // setaf: colour index
  std::string set_background;      // setab: colour index
  std::string set_foreground_rgb;  // red, green, blue (0..255); used with kDirect
  std::string set_background_rgb;

  // Updates between these two are shown at once (synchronized output).
  std::string begin_sync;
  std::string end_sync;

  // Writing the bottom-right cell scrolls the screen (auto margins without
  // the deferred wrap), so that cell is never written.
  bool last_cell_scrolls = false;
};

}  // namespace vantorel::vpc::term
