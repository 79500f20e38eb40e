#include "platform/terminal/window_size_request.hpp"

namespace vantorel::vpc::term {

bool MayRequestWindowSize(std::string_view term,
                          const std::function<const char*(const char*)>& getenv) {
  // Only the terminals that describe themselves as xterm's kin (xterm,
  // xterm-256color, xterm-kitty and the many emulators that borrow xterm's
  // description) know xterm's window operations; others could show the
  // request as text. A multiplexer passes its own name (screen*, tmux*),
  // and one that keeps the outer name still marks its panes by its
  // variable: none of them resizes the window it runs in, and a pane's size
  // is its layout's, so the request would only cost the wait.
  if (term.substr(0, 5) != "xterm") return false;
  for (const char* multiplexer : {"TMUX", "STY", "ZELLIJ"}) {
    const char* value = getenv(multiplexer);
    if (value != nullptr && *value != '\0') return false;
  }
  return true;
}

std::string WindowSizeRequest(int columns, int rows) {
  // xterm's window operation 8 (resize the text area, in characters). No
  // terminfo capability describes the window operations, so the sequence is
  // written as the terminals that know it define it.
  std::string out = "\x1b[8;";
  out += std::to_string(rows);
  out += ';';
  out += std::to_string(columns);
  out += 't';
  return out;
}

}  // namespace vantorel::vpc::term
