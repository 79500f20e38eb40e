#include "support/pty_child.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vantorel::test {
namespace {

[[noreturn]] void Fail(const std::string& what, int error = errno) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

// Above stdin/stdout/stderr, so the child's dup2 onto 0..2 cannot clobber it.
base::UniqueFd HighCloexecFd(base::UniqueFd fd) {
  const int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  const int error = errno;
  fd.Reset();
  if (moved < 0) Fail("fcntl(F_DUPFD_CLOEXEC)", error);
  return base::UniqueFd(moved);
}

std::string EnvValue(const std::vector<std::string>& environment, const std::string& name) {
  for (const auto& entry : environment) {
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
  }
  return {};
}

// execve does not search PATH; look the program up as a shell would, in the
// child's PATH, before the fork (the child may only make async-signal-safe calls).
std::string ResolveProgram(const std::string& program, const std::vector<std::string>& env) {
  if (program.find('/') != std::string::npos) return program;
  const std::string path = EnvValue(env, "PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return program;  // execve reports ENOENT
}

void CloseFrom(int first, int last) {
  if (first <= last) close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0);
}

// Runs in the forked child: only async-signal-safe calls until execve.
[[noreturn]] void ExecInChild(int slave, int error_pipe, const char* path, char* const argv[],
                              char* const envp[], const char* working_directory) {
  // Dispositions and the mask survive exec: a test runner that ignores SIGHUP
  // or SIGPIPE must not hand that to the program under test.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  int error = 0;
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 ||
      dup2(slave, 2) < 0 || (working_directory[0] != '\0' && chdir(working_directory) < 0)) {
    error = errno;
  } else {
    CloseFrom(3, error_pipe - 1);
    CloseFrom(error_pipe + 1, ~0U >> 1);
    execve(path, argv, envp);
    error = errno;
  }
  ssize_t ignored = write(error_pipe, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset) {
  const char* path = std::getenv("PATH");
  const char* home = std::getenv("HOME");
  std::vector<std::pair<std::string, std::string>> vars = {
      {"PATH", path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"},
      {"HOME", home != nullptr ? home : "/"},
      {"TERM", "xterm-256color"},
      {"COLORTERM", "truecolor"},
      {"LANG", "C.UTF-8"},
  };
  // Not a structured binding: clang 14 cannot capture one in a lambda.
  for (const auto& variable : set) {
    auto it = std::find_if(vars.begin(), vars.end(),
                           [&](const auto& v) { return v.first == variable.first; });
    if (it != vars.end()) {
      it->second = variable.second;
    } else {
      vars.push_back(variable);
    }
  }
  std::vector<std::string> environment;
  for (const auto& [name, value] : vars) {
    if (std::find(unset.begin(), unset.end(), name) == unset.end())
      environment.push_back(name + "=" + value);
  }
  return environment;
}

PtyChild SpawnOnPty(const PtySpawnRequest& request) {
  if (request.argv.empty()) throw std::invalid_argument("no program to run");
  const std::string path = ResolveProgram(request.argv[0], request.environment);
  std::vector<char*> argv;
  for (const auto& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& entry : request.environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  PtyChild child;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(request.columns);
  size.ws_row = static_cast<unsigned short>(request.rows);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) < 0) Fail("openpty");
  child.master = HighCloexecFd(base::UniqueFd(master));
  child.slave = HighCloexecFd(base::UniqueFd(slave));
  fcntl(child.master.get(), F_SETFL, fcntl(child.master.get(), F_GETFL) | O_NONBLOCK);

  // The kernel's line discipline defaults, plus IUTF8 as a terminal in a
  // UTF-8 locale sets it (erasing a multibyte character in canonical mode).
  if (tcgetattr(child.slave.get(), &child.modes_at_start) < 0) Fail("tcgetattr");
  child.modes_at_start.c_iflag |= IUTF8;
  if (tcsetattr(child.slave.get(), TCSANOW, &child.modes_at_start) < 0) Fail("tcsetattr");

  // The child writes its exec error here; a successful exec closes its end.
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) < 0) Fail("pipe2");
  base::UniqueFd error_in = HighCloexecFd(base::UniqueFd(error_pipe[0]));
  base::UniqueFd error_out = HighCloexecFd(base::UniqueFd(error_pipe[1]));
  // On a throw from here on, the pipe's ends and the child's pty fds close with them.
  child.pid = fork();
  if (child.pid < 0) Fail("fork");
  if (child.pid == 0) {
    error_in.Reset();
    ExecInChild(child.slave.get(), error_out.get(), path.c_str(), argv.data(), envp.data(),
                request.working_directory.c_str());
  }
  error_out.Reset();
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(error_in.get(), &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  error_in.Reset();
  if (got > 0) {
    waitpid(child.pid, nullptr, 0);
    Fail("cannot run " + request.argv[0], exec_error);
  }
  return child;
}

}  // namespace vantorel::test
