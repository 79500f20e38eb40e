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
  std::string enter_alternate;      // smcup
  std::string exit_alternate;       // rmcup
  std::string keypad_transmit;      // smkx
  std::string keypad_local;         // rmkx
  std::string bracketed_paste_on;   // BE
  std::string bracketed_paste_off;  // BD
  std::string bell;                 // bel
  std::string request_attributes;   // u9: primary device attributes
  std::string request_cursor;       // u7: the cursor's position
};
TerminfoModes LoadTerminfoModes();

// Expands a terminfo template with up to three numbers.
std::string ExpandCap(const std::string& templ, int p1 = 0, int p2 = 0, int p3 = 0);

}  // namespace vantorel::vpc::term
