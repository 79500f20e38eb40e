#pragma once

#include <cstddef>

#include "platform/terminal/frame.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::bench {

// The bytes ncurses sends to draw the frame's cells anew on a terminal of
// the frame's size (a full redraw, as after Ctrl-L), with the colours the
// renderer picks at `depth` (256 or 16 colours). Zero when ncurses cannot
// set the terminal up.
size_t CursesRedrawBytes(const vpc::term::Frame& frame, const char* term,
                         vpc::term::ColourDepth depth);

}  // namespace vantorel::bench
