#include "platform/terminal/terminfo_db.hpp"

#include <curses.h>
#include <term.h>

namespace vantorel::vpc::term::terminfo {

bool Setup(const char* term, int fd) {
  // ncurses keeps each description it loads; the one loaded before this is
  // of no further use, so it is given back instead of lost.
  TERMINAL* previous = cur_term;
  int status = 0;
  const bool loaded = setupterm(term, fd, &status) == OK;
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

}  // namespace vantorel::vpc::term::terminfo
