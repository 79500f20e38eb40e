#pragma once

#include <termios.h>

namespace vantorel::vpc::term {

// The terminal's line discipline: what it was when the program started, and
// the raw mode the front-end reads keys in.
class TtyModes {
 public:
  // Keeps the modes of `fd`; false when it is not a terminal.
  [[nodiscard]] bool Save(int fd);
  // Keys arrive byte by byte, unechoed, untranslated, output unprocessed.
  // Ctrl-C and Ctrl-\ are keys like any other (the program has break
  // checking off); Ctrl-Z still suspends through the terminal driver.
  void EnterRaw();
  // Puts back the modes found at start.
  void Restore();

  int fd() const { return fd_; }
  const termios& saved() const { return saved_; }

 private:
  int fd_ = -1;
  termios saved_{};
};

}  // namespace vantorel::vpc::term
