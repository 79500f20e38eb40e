#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace vpc::link {

using LinkClock = std::chrono::steady_clock;
using Deadline = LinkClock::time_point;

inline Deadline DeadlineIn(std::chrono::milliseconds within) {
  return LinkClock::now() + within;
}

// Socket transfers that give up at a deadline, so that a peer that stops
// answering can never hold the caller. The socket is non-blocking.
bool SendAll(int fd, std::span<const uint8_t> bytes, Deadline deadline);
// Fills `out`; false when the peer closed, failed or did not send in time.
bool ReceiveExactly(int fd, std::span<uint8_t> out, Deadline deadline);

bool SetNonBlocking(int fd);
// The user of the process at the other end of a connected Unix socket.
std::optional<uid_t> PeerUser(int fd);

// A file descriptor closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();

 private:
  int fd_ = -1;
};

}  // namespace vpc::link
