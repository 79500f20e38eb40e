#pragma once

#include "platform/terminal/term_string.hpp"
#include "platform/terminal/term_template.hpp"

namespace vantorel::vpc::term {

// How many colours the terminal can be told, best first.
enum class ColourDepth {
  kDirect,  // any RGB colour (the PC palette exactly)
  k256,     // the 256-colour cube and grey ramp (the nearest of those)
  k16,      // the 16 ANSI colours, bright ones included
  k8,       // the 8 ANSI colours; bright foregrounds by bold
};

// The terminal's capabilities, as its terminfo description gives them. The
// parameterised strings are terminfo templates; an empty string means the
// terminal lacks the capability. The strings are sent only through their
// own AppendTo (terminfo's output routine), never as they are.
struct TerminalCaps {
  int columns = 80;  // the terminal's size now
  int rows = 25;

  TermTemplate cursor_address;  // cup: row, column (0-based)
  TermString clear_screen;      // clear
  TermString exit_attributes;   // sgr0
  TermString bold;              // bold
  TermString underline;         // smul
  TermString blink;             // blink; ended only by sgr0, as bold and smul are
  TermString reverse;           // rev
  TermString cursor_invisible;  // civis
  TermString cursor_normal;     // cnorm
  TermTemplate cursor_style;  // Ss: DECSCUSR style number (1 blinking block, 3 blinking underline)
  TermString cursor_style_reset;  // Se

  // Erasing and the cheaper ways of moving the cursor than cup.
  TermString clear_to_line_end;    // el
  TermTemplate erase_chars;        // ech: cells
  TermString clear_to_screen_end;  // ed
  TermString cursor_home;          // home
  TermString carriage_return;      // cr
  TermString cursor_down;          // cud1
  TermString cursor_left;          // cub1
  TermString cursor_up;            // cuu1
  TermTemplate cursor_right_by;    // cuf: columns
  TermTemplate column_address;     // hpa: column (0-based)
  TermTemplate row_address;        // vpa: row (0-based)
  // Erasing, and the rows scrolling brings in, take the current background
  // colour (bce); without it they come in in the terminal's default colours.
  bool back_color_erase = false;

  ColourDepth depth = ColourDepth::k8;
  TermTemplate set_foreground;      // setaf: colour index
  TermTemplate set_background;      // setab: colour index
  TermTemplate set_foreground_rgb;  // red, green, blue (0..255); used with kDirect
  TermTemplate set_background_rgb;

  // Updates between these two are shown at once (synchronized output).
  TermString begin_sync;
  TermString end_sync;

  // Scrolling a band of rows in place. csr sets the band (top and bottom
  // row, 0-based) and may move the cursor; ri and rin move the band's rows
  // down with the cursor on its top row, ind and indn up with it on its
  // bottom row, by one row or by their parameter.
  TermTemplate change_scroll_region;  // csr
  TermString scroll_reverse;          // ri
  TermTemplate parm_rindex;           // rin
  TermString scroll_forward;          // ind
  TermTemplate parm_index;            // indn

  // Writing the bottom-right cell scrolls the screen (auto margins without
  // the deferred wrap), so that cell is never written.
  bool last_cell_scrolls = false;
};

}  // namespace vantorel::vpc::term
