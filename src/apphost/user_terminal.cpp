/*
 * Reads a window's size into the terminal's caps and writes output in full, whether or not the
 * descriptor blocks.
 */
#include "apphost/user_terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace vantorel::apphost {

void UpdateCapsSize(int fd, vpc::term::TerminalCaps& caps) {
  winsize size{};
  // A size of zero columns or rows is ignored, so the caps keep their earlier values.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    caps.columns = size.ws_col;
    caps.rows = size.ws_row;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      // Sleeps until there is room instead of spinning on write.
      poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;  // the terminal is gone: nothing more can be shown
    }
  }
  return true;
}

}  // namespace vantorel::apphost
