#include "platform/terminal/terminfo_db.hpp"

#include <curses.h>
#include <term.h>
#include <termcap.h>
#include <termios.h>
#include <unistd.h>

namespace vantorel::vpc::term::terminfo {
namespace {

// tputs hands each byte to a function of one character; the string it
// appends to is set beside it for the length of the call.
thread_local std::string* send_target = nullptr;

int AppendByte(SCREEN*, int byte) {
  send_target->push_back(static_cast<char>(byte));
  return byte;
}

// tputs without a screen of ncurses' own pads every string as if the
// terminal had no flow control, even where the description has xon; given
// a screen that holds the loaded description it follows the description's
// rules (xon, pb, npc, pad). The screen is one made before any
// initialisation, so nothing of curses' screen handling starts.
SCREEN* PaddingScreen() {
  static SCREEN* const screen = new_prescr();
  return screen;
}

// Pad characters stand in for a delay: a delay of n ms is n * baud / 9000
// of them. The speed is the tty's own output speed, which is what the
// padding of a terminal on a serial line is written for (a pseudo-
// terminal's speed is nominal, and the descriptions of the terminals that
// run in one have xon, so they are sent none). Output that is no tty takes
// no time to draw, so its speed counts as unknown (0), which sends none.
NCURSES_OSPEED OutputSpeed(int fd) {
  termios modes{};
  if (fd < 0 || !isatty(fd) || tcgetattr(fd, &modes) != 0) return 0;
  return static_cast<NCURSES_OSPEED>(cfgetospeed(&modes));
}

void SendString(std::string& out, const char* text) {
  std::string* const outer = send_target;
  send_target = &out;
  // Every string sent here affects a single line (none is repeated over
  // lines, as an insert-line would be), so proportional padding counts one.
  tputs_sp(PaddingScreen(), text, 1, AppendByte);
  send_target = outer;
}

}  // namespace

bool Setup(const char* term, int fd) {
  // ncurses keeps each description it loads; the one loaded before this is
  // of no further use, so it is given back instead of lost.
  TERMINAL* previous = cur_term;
  int status = 0;
  const bool loaded = setupterm(term, fd, &status) == OK;
  // This also sets ospeed and the pad character from the description, so
  // the speed is set after it.
  set_curterm_sp(PaddingScreen(), cur_term);
  ospeed = OutputSpeed(fd);
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return loaded;
}

// tigetstr answers (char*)-1 for a name that is not a string capability and
// a null pointer for one the terminal lacks; both mean "none" here.
std::string String(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

int Number(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? 0 : value;
}

std::string Expand(const std::string& templ, int p1, int p2, int p3) {
  if (templ.empty()) return {};
  const char* out = tiparm(templ.c_str(), p1, p2, p3);
  return out == nullptr ? std::string() : std::string(out);
}

void Send(std::string& out, const std::string& text) {
  if (!text.empty()) SendString(out, text.c_str());
}

void SendExpanded(std::string& out, const std::string& templ, int p1, int p2, int p3) {
  if (templ.empty()) return;
  // tiparm's result lives in its own buffer until the next expansion: it is
  // sent from there, without a copy.
  const char* expanded = tiparm(templ.c_str(), p1, p2, p3);
  if (expanded != nullptr && *expanded != '\0') SendString(out, expanded);
}

}  // namespace vantorel::vpc::term::terminfo
