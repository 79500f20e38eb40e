// The least a host in between can do: COMMAND in a pseudo-terminal of its
// own, the bytes copied both ways between it and this program's terminal
// (raw) with poll, read and write, nothing emulated or drawn. run_bench
// measures a key through it beside VLI.EXE run, as the floor of a second
// pseudo-terminal.
//
//   pty_relay COMMAND [ARG...]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// One read from `from` written whole to `to`; false at the end of either.
bool Copy(int from, int to) {
  char buffer[16 * 1024];
  const ssize_t n = read(from, buffer, sizeof buffer);
  if (n > 0) return WriteAll(to, buffer, static_cast<size_t>(n));
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pty_relay COMMAND [ARG...]\n");
    return 2;
  }
  termios saved{};
  winsize size{};
  tcgetattr(STDIN_FILENO, &saved);
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &saved, &size);
  if (pid < 0) {
    std::perror("pty_relay: forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    std::perror("pty_relay: exec");
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0 && !Copy(STDIN_FILENO, master)) break;
    // EIO once the command and all it started have closed their terminal.
    if (fds[1].revents != 0 && !Copy(master, STDOUT_FILENO)) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
