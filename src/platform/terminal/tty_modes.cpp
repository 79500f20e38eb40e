/*
 * Takes a terminal from the modes it was found in to raw key input and back; Save has to succeed
 * before EnterRaw, which builds on the modes and descriptor it kept.
 */
#include "platform/terminal/tty_modes.hpp"

#include <unistd.h>

#include <cerrno>

namespace vantorel::vpc::term {
namespace {

void SetModes(int fd, const termios& modes) {
  // TCSADRAIN lets output already written leave under the old modes first; a signal that
  // interrupts this wait just repeats the call.
  while (tcsetattr(fd, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool TtyModes::Save(int fd) {
  if (tcgetattr(fd, &saved_) != 0) return false;
  fd_ = fd;
  return true;
}

void TtyModes::EnterRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetModes(fd_, raw);
}

void TtyModes::Restore() {
  if (fd_ >= 0) SetModes(fd_, saved_);
}

}  // namespace vantorel::vpc::term
