#include "link/link_io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantorel::link {
namespace {

using Transfer = base::Result<void, LinkFault>;

// Waits until `fd` is ready for `events` (or hung up, which the next
// transfer then reports).
Transfer WaitReady(int fd, short events, Deadline deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LinkClock::now());
    if (left.count() <= 0) return base::Fail(LinkFault::kTimedOut);
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return base::Fail(LinkFault::kTimedOut);
    if (n < 0) return base::Fail(LinkFault::kFailed);
    if ((p.revents & (events | POLLHUP | POLLERR)) == 0) return base::Fail(LinkFault::kFailed);
    return {};
  }
}

}  // namespace

const char* LinkFaultText(LinkFault fault) {
  switch (fault) {
    case LinkFault::kClosed:
      return "closed the connection without an answer";
    case LinkFault::kTimedOut:
      return "did not answer in time";
    case LinkFault::kFailed:
      return "could not be reached: the connection failed";
    case LinkFault::kMalformed:
      return "answered something malformed";
  }
  return "did not answer";
}

Transfer SendAll(int fd, std::span<const uint8_t> bytes, Deadline deadline) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Transfer ready = WaitReady(fd, POLLOUT, deadline); !ready) return ready;
      continue;
    }
    // A peer gone before it read the request is a closed connection.
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return base::Fail(LinkFault::kClosed);
    return base::Fail(LinkFault::kFailed);
  }
  return {};
}

Transfer ReceiveExactly(int fd, std::span<uint8_t> out, Deadline deadline) {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = recv(fd, out.data() + done, out.size() - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return base::Fail(LinkFault::kClosed);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Transfer ready = WaitReady(fd, POLLIN, deadline); !ready) return ready;
      continue;
    }
    if (errno == ECONNRESET) return base::Fail(LinkFault::kClosed);
    return base::Fail(LinkFault::kFailed);
  }
  return {};
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

base::Result<uid_t, std::string> PeerUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
    return base::Fail(std::string(std::strerror(errno)));
  }
  if (size != sizeof cred) return base::Fail(std::string("the peer's credentials are short"));
  return cred.uid;
}

base::Result<sockaddr_un, std::string> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    return base::Fail("the socket path '" + path + "' is too long");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace vantorel::link
