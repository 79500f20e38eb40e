/*
 * Closes the held descriptor before taking over another, and marks the empty state with -1.
 */
#include "base/unique_fd.hpp"

#include <unistd.h>

namespace vantorel::base {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace vantorel::base
