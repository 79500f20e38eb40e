#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "platform/pc/key_strokes.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc::term {

// The terminal's description from the terminfo database, for the terminal
// named by TERM. Fails (with a reason) for a terminal that cannot place the
// cursor, which is what "dumb" means here.
base::Result<TerminalCaps, std::string> LoadTerminfo(int output_fd, const char* term,
                                                     const char* colorterm);

// Byte sequences the terminal's keys send in keypad-transmit mode, as its
// description lists them, with the PC key each one stands for.
using KeySequences = std::vector<std::pair<std::string, KeyStroke>>;
KeySequences TerminfoKeySequences();

// Strings of the loaded description that the tty part sends itself.
struct TerminfoModes {
  TermString enter_alternate;      // smcup
  TermString exit_alternate;       // rmcup
  TermString keypad_transmit;      // smkx
  TermString keypad_local;         // rmkx
  TermString bracketed_paste_on;   // BE
  TermString bracketed_paste_off;  // BD
  TermString bell;                 // bel
  TermString request_attributes;   // u9: primary device attributes
  TermString request_cursor;       // u7: the cursor's position
};
TerminfoModes LoadTerminfoModes();

}  // namespace vantorel::vpc::term
