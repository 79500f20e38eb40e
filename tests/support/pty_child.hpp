#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "base/unique_fd.hpp"

namespace vantorel::test {

// A program started on a new pseudo-terminal: its own session with the pty
// as controlling terminal, stdin/stdout/stderr on the pty, no other fds.
struct PtyChild {
  pid_t pid = -1;
  base::UniqueFd master;  // non-blocking, close-on-exec
  base::UniqueFd slave;   // the parent's own slave fd (O_NOCTTY), to read the modes
  termios modes_at_start{};
};

struct PtySpawnRequest {
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // "NAME=value"
  std::string working_directory;         // empty: the current one
  int columns = 80, rows = 25;
};

// Throws std::runtime_error when the pty cannot be made or the program
// cannot be run (the exec error is reported back by the child).
PtyChild SpawnOnPty(const PtySpawnRequest& request);

// The environment of a child: a clean base (PATH, HOME, TERM=xterm-256color,
// COLORTERM=truecolor, LANG=C.UTF-8), then `set` on top, then `unset` removed.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset);

}  // namespace vantorel::test
