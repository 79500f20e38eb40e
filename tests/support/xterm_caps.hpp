#pragma once

#include "platform/terminal/terminal_caps.hpp"
#include "platform/terminal/terminfo_caps.hpp"

namespace vantorel::test {

// xterm-256color as terminfo describes it (csr, ri, rin, ind, indn, bce,
// blink), at the given colour depth and size. The description is loaded
// once: ncurses keeps every description it loads, so loading it again would
// leak the one before.
inline vpc::term::TerminalCaps XtermCaps(vpc::term::ColourDepth depth, int columns = 80,
                                         int rows = 25) {
  static const vpc::term::TerminalCaps kDescription =
      vpc::term::LoadTerminfo(-1, "xterm-256color", "truecolor").value();
  vpc::term::TerminalCaps caps = kDescription;
  caps.depth = depth;
  caps.columns = columns;
  caps.rows = rows;
  return caps;
}

}  // namespace vantorel::test
