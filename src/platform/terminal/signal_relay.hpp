#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "base/unique_fd.hpp"

namespace vantorel::vpc::term {

// Signals reach the front-end's loop through a pipe, so they are handled
// between two steps of the program and never in the middle of a frame:
// SIGINT, SIGTERM and SIGHUP (end), SIGWINCH (resize), SIGTSTP (suspend)
// and SIGCONT (resumed), and the other requests to end from outside (the
// user signals, the timers, the real-time signals and the like). A crash
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and SIGQUIT, SIGTRAP, SIGSYS,
// SIGXCPU, SIGXFSZ, SIGPIPE) cannot wait for the loop: its handler removes
// the temporary files of the saves under way, writes the bytes that put the
// terminal back, restores the modes and lets the signal take its course. So every signal that ends
// the process by default gives the terminal back first and still ends it with its own status.
class SignalRelay {
 public:
  SignalRelay();
  ~SignalRelay();
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;

  // The end to poll for readability.
  int fd() const { return read_fd_.get(); }
  // The signals that arrived since the last call, oldest first.
  std::vector<int> Take();

  // What a crash handler puts back: `bytes` written to `tty_fd`, then `modes`.
  void ArmCrashRestore(int tty_fd, const termios& modes, const std::string& bytes);
  void DisarmCrashRestore();

  // Stops the process with the default action of SIGTSTP and returns once
  // it has been continued.
  static void StopSelf();
  // Ends the process by `sig` with its default action.
  [[noreturn]] static void DieBy(int sig);

 private:
  base::UniqueFd read_fd_;
  base::UniqueFd write_fd_;
};

}  // namespace vantorel::vpc::term
