/*
 * Runs a command in a pseudo-terminal and follows it until it is reaped. Start forks and keeps the
 * pty's master and a pidfd, which turns readable when the child ends; Reap or End then collects
 * the exit status into status_. Once that is set, Signal does nothing, because the kernel may have
 * given the pid to another process.
 */
#include "apphost/pty_app.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace vantorel::apphost {
namespace {

// What the front-end changed in the process that the application must not
// inherit: the signals it blocks and the ones it ignores.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    signal(sig, SIG_DFL);
  }
}

int ShellStatus(int status) {
  // SIGKILL is 9, so a child killed by it gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

base::Result<PtyApp, std::string> PtyApp::Start(const std::vector<std::string>& argv,
                                                const termios& modes, int columns, int rows) {
  if (argv.empty()) return base::Fail(std::string("no command to run"));
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  termios child_modes = modes;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &child_modes, &size);
  if (pid < 0)
    return base::Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  if (pid == 0) {
    ResetSignals();
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "VLI.EXE: cannot run %s: %s\r\n", argv[0].c_str(), std::strerror(errno));
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run and be written twice.
    _exit(127);
  }
  base::UniqueFd master_fd(master);
  // Programs started later must not inherit the master: a copy left open there would keep the pty
  // from hanging up.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // The child has not been reaped, so its pid still names it even if it has already ended.
  base::UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd) {
    // The child is already running, so it is killed and reaped here rather than left behind
    // without an owner.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return base::Fail(std::string("cannot watch the application: ") + std::strerror(errno));
  }
  return PtyApp(std::move(master_fd), std::move(pidfd), pid);
}

void PtyApp::Resize(int columns, int rows) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_.get(), TIOCSWINSZ, &size);
}

void PtyApp::Signal(int sig) const {
  if (status_) return;
  // Its session's process group is its own (the session leader's).
  if (kill(-pid_, sig) != 0) kill(pid_, sig);
}

std::optional<int> PtyApp::Reap() {
  if (status_) return status_;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) status_ = ShellStatus(status);
  return status_;
}

int PtyApp::End(int sig, int grace_ms) {
  if (const std::optional<int> done = Reap()) return *done;
  Signal(sig);
  pollfd fd{pidfd_.get(), POLLIN, 0};
  int left = grace_ms;
  while (left > 0) {
    const int n = poll(&fd, 1, left);
    if (n > 0) break;
    if (n == 0) left = 0;
    // An interrupted wait starts again with the whole grace: rare enough.
  }
  // A grace of zero or less skips the wait and comes straight here.
  if (!Reap()) {
    Signal(SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = ShellStatus(status);
  }
  // The fallback, 137, serves when waitpid could not give a status.
  return status_.value_or(128 + SIGKILL);
}

}  // namespace vantorel::apphost
