// The terminal's strings go out as terminfo's output routine sends them:
// padding is dropped or turned into pad characters as the description and
// the line's speed say, and never reaches the terminal as text.
#include "platform/terminal/term_string.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/unique_fd.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "support/padded_terminfo.hpp"

namespace vantorel::vpc::term {
namespace {

// The terminal end of a fresh pseudo-terminal, at `baud` (a termios speed).
struct SlowLine {
  base::UniqueFd master;
  base::UniqueFd terminal;
};

SlowLine OpenLine(speed_t baud) {
  int master = -1;
  int terminal = -1;
  EXPECT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  termios modes{};
  EXPECT_EQ(tcgetattr(terminal, &modes), 0);
  cfsetospeed(&modes, baud);
  EXPECT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
  return {base::UniqueFd(master), base::UniqueFd(terminal)};
}

struct PaddingCase {
  const char* name;
  const char* term;
  speed_t baud;  // B0: loaded for output that is no terminal
  size_t clear_pads;
  size_t cup_pads;
};

// Pad characters for a delay of n ms at b baud: n * b / 9000.
constexpr PaddingCase kPaddingCases[] = {
    {"flow control", test::PaddedTerminfo::kPadded, B9600, 0, 0},
    {"no flow control, 9600 baud", test::PaddedTerminfo::kSlowPadded, B9600, 53, 5},
    {"no flow control, below the padding speed", test::PaddedTerminfo::kSlowPadded, B300, 0, 0},
    {"no flow control, no terminal", test::PaddedTerminfo::kSlowPadded, B0, 0, 0},
};

TEST(TermString, PaddingIsSentAsTheDescriptionAndTheLineSpeedSay) {
  const test::PaddedTerminfo descriptions;
  for (const PaddingCase& c : kPaddingCases) {
    SCOPED_TRACE(c.name);
    const SlowLine line = c.baud == B0 ? SlowLine{} : OpenLine(c.baud);
    const TerminalCaps caps = LoadTerminfo(line.terminal.get(), c.term, nullptr).value();
    std::string clear = "\x1b[H\x1b[J";
    clear.append(c.clear_pads, '\0');
    std::string cup = "\x1b[3;4H";
    cup.append(c.cup_pads, '\0');
    EXPECT_EQ(caps.clear_screen.Bytes(), clear);
    EXPECT_EQ(caps.cursor_address.Bytes(2, 3), cup);
  }
}

TEST(TermString, NoPaddingMarkReachesTheTerminal) {
  const test::PaddedTerminfo descriptions;
  for (const char* term : {"vt100", test::PaddedTerminfo::kPadded}) {
    SCOPED_TRACE(term);
    const TerminalCaps caps = LoadTerminfo(-1, term, nullptr).value();
    const TerminfoModes modes = LoadTerminfoModes();
    std::string out;
    for (const TermString* s :
         {&caps.clear_screen, &caps.exit_attributes, &caps.bold, &caps.underline,
          &caps.cursor_invisible, &caps.cursor_normal, &caps.cursor_style_reset,
          &modes.enter_alternate, &modes.exit_alternate, &modes.keypad_transmit,
          &modes.keypad_local, &modes.bell}) {
      s->AppendTo(out);
    }
    caps.cursor_address.AppendTo(out, 4, 7);
    caps.cursor_style.AppendTo(out, 1);
    caps.set_foreground.AppendTo(out, 12);
    caps.set_background.AppendTo(out, 3);
    EXPECT_NE(out.find("\x1b[5;8H"), std::string::npos) << out;
    EXPECT_EQ(out.find("$<"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vantorel::vpc::term
