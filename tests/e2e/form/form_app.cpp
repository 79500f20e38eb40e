// A small full-screen program of the tests' own, written with plain escape
// sequences: a title, a page title (MAIN) where the test schemas look for one, labelled fields in
// colours inside a box, the keys typed echoed into a field and as bytes, the window's size, its own
// pid. Ctrl-X followed by a digit ends it with that digit as its status; Ctrl-K asks for the cursor
// keys' application mode, bracketed paste and mouse clicks; Delete empties the field.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

volatile sig_atomic_t resized = 0;
std::string typed;
std::string bytes_seen;

void Out(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      return;
    }
  }
}

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string Size() {
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  return std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row);
}

void DrawFields() {
  std::string hex;
  char byte_text[4];
  const size_t from = bytes_seen.size() > 12 ? bytes_seen.size() - 12 : 0;
  for (size_t i = from; i < bytes_seen.size(); ++i) {
    std::snprintf(byte_text, sizeof byte_text, "%02x ", static_cast<unsigned char>(bytes_seen[i]));
    hex += byte_text;
  }
  Out(At(5, 13) + "\x1b[0;30;47m" + typed + "\x1b[K" + "\x1b[0m" + At(6, 13) + "\x1b[0;36m" + hex +
      "\x1b[K\x1b[0m" + At(8, 13) + "\x1b[0;1;35mSIZE " + Size() + "\x1b[0m\x1b[K" +
      At(5, 13 + static_cast<int>(typed.size())));
}

void DrawAll() {
  Out("\x1b[0m\x1b[H\x1b[2J");
  Out(At(1, 10) + "\x1b[1;33;44m ORDER FORM \x1b[0m");
  Out(At(0, 75) + "\x1b[36mMAIN\x1b[0m");
  Out(At(3, 2) + "\x1b[32m\u250c\u2500\u2500 Entry \u2500\u2500\u2510\x1b[0m");
  Out(At(5, 2) + "\x1b[38;5;208mName:\x1b[0m");
  Out(At(6, 2) + "\x1b[38;2;10;200;90mBytes:\x1b[0m");
  Out(At(7, 2) + "\x1b[7mReverse\x1b[0m \u4e16\u754c wide");
  Out(At(9, 2) + "PID " + std::to_string(getpid()));
  DrawFields();
}

}  // namespace

int main() {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  termios raw = modes;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  struct sigaction action {};
  action.sa_handler = [](int) { resized = 1; };
  sigaction(SIGWINCH, &action, nullptr);
  // The resize is only let in while the form waits in ppoll, so one that
  // comes between the check of the flag and the wait is not missed.
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigset_t waiting;
  sigprocmask(SIG_BLOCK, &winch, &waiting);
  sigdelset(&waiting, SIGWINCH);
  DrawAll();
  bool ending = false;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &waiting);
    if (resized) {
      resized = 0;
      DrawFields();
    }
    if (ready < 0 && errno == EINTR) continue;
    char byte = 0;
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (ending && byte >= '0' && byte <= '9') {
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      return byte - '0';
    }
    ending = byte == 0x18;
    if (byte == 0x0B) Out("\x1b[?1h\x1b[?2004h\x1b[?1000h");
    bytes_seen += byte;
    if (byte >= 0x20 && byte < 0x7F) typed += byte;
    if (byte == 0x7F) typed.clear();
    DrawFields();
  }
  return 99;
}
