#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "base/unique_fd.hpp"

namespace vantorel::apphost {

// An application running in a pseudo-terminal of its own: a new session
// with the pty as its controlling terminal, started with the user's
// terminal modes and size and the environment as it is (TERM included).
class PtyApp {
 public:
  // Fails when the pty cannot be had or the process cannot be made; a
  // command that cannot be run ends at once with status 127, having said
  // why on its terminal.
  static base::Result<PtyApp, std::string> Start(const std::vector<std::string>& argv,
                                                 const termios& modes, int columns, int rows);

  // Non-blocking; readable with the application's output, at its end too.
  int master() const { return master_.get(); }
  // Readable once the application has ended.
  int ended_fd() const { return pidfd_.get(); }
  pid_t pid() const { return pid_; }

  // The window's new size: the application gets SIGWINCH from the kernel.
  void Resize(int columns, int rows) const;
  // To the application's process group.
  void Signal(int sig) const;
  // Reaps the ended application: its status as a shell gives it (128 and
  // the signal for one killed by a signal); nothing while it still runs.
  std::optional<int> Reap();
  // Ends the application: `sig` to its process group, then SIGKILL once
  // `grace_ms` have passed; answers its status.
  int End(int sig, int grace_ms);

 private:
  PtyApp(base::UniqueFd master, base::UniqueFd pidfd, pid_t pid)
      : master_(std::move(master)), pidfd_(std::move(pidfd)), pid_(pid) {}

  base::UniqueFd master_;
  base::UniqueFd pidfd_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace vantorel::apphost
