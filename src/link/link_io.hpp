#pragma once

#include <sys/types.h>
#include <sys/un.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"
#include "base/unique_fd.hpp"

namespace vantorel::link {

using LinkClock = std::chrono::steady_clock;
using Deadline = LinkClock::time_point;

inline Deadline DeadlineIn(std::chrono::milliseconds within) {
  return LinkClock::now() + within;
}

// Why an exchange with the peer came to nothing.
enum class LinkFault {
  kClosed,     // the peer closed the connection, or none was open
  kTimedOut,   // the deadline passed first
  kFailed,     // the socket reported an error
  kMalformed,  // the peer answered something the protocol does not allow
};
// In words for the user, after "the Instructor ": "did not answer in time".
[[nodiscard]] const char* LinkFaultText(LinkFault fault);

// Socket transfers that give up at a deadline, so that a peer that stops
// answering can never hold the caller. The socket is non-blocking.
[[nodiscard]] base::Result<void, LinkFault> SendAll(int fd, std::span<const uint8_t> bytes,
                                                    Deadline deadline);
// Fills `out`, or says why it could not.
[[nodiscard]] base::Result<void, LinkFault> ReceiveExactly(int fd, std::span<uint8_t> out,
                                                           Deadline deadline);

// The same, and a descriptor the peer sent along (SCM_RIGHTS) in
// `descriptor`, if one came; any further ones are closed.
[[nodiscard]] base::Result<void, LinkFault> ReceiveExactlyWithDescriptor(
    int fd, std::span<uint8_t> out, Deadline deadline, base::UniqueFd& descriptor);
// Sends `bytes` with `descriptor` attached, at once and whole or not at
// all: the sender never waits for its peer.
[[nodiscard]] base::Result<void, LinkFault> SendWithDescriptor(int fd,
                                                               std::span<const uint8_t> bytes,
                                                               int descriptor);

bool SetNonBlocking(int fd);
// The address of the Unix socket at `path`; refused when the path does not
// fit the address structure (the kernel would cut it and reach another file).
[[nodiscard]] base::Result<sockaddr_un, std::string> SocketAddress(const std::string& path);
// The user of the process at the other end of a connected Unix socket, or
// the system's reason why it cannot be told.
[[nodiscard]] base::Result<uid_t, std::string> PeerUser(int fd);

}  // namespace vantorel::link
