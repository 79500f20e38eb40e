/*
 * Moves bytes and descriptors over connected Unix sockets and turns system errors into LinkFault
 * values. SendAll and Receive try the transfer first and call WaitReady only on EAGAIN, so the
 * deadline is consulted just when the socket cannot go on. SendWithDescriptor is the exception and
 * never waits. The descriptors are borrowed from the caller, and a failed transfer may have moved
 * part of its bytes, so the stream is then out of step.
 */
#include "link/link_io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantorel::link {
namespace {

using Transfer = base::Result<void, LinkFault>;

// Waits until `fd` is ready for `events` (or hung up, which the next
// transfer then reports).
Transfer WaitReady(int fd, short events, Deadline deadline) {
  // The time left is worked out anew on each pass, so repeated signals cannot stretch the wait.
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LinkClock::now());
    if (left.count() <= 0) return base::Fail(LinkFault::kTimedOut);
    pollfd p{fd, events, 0};
    // Rounds up what the cast cut off: 1.7 ms left counts as 1 and waits up to 2 ms. Less than a
    // whole millisecond has already been reported as timed out above.
    const int n = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return base::Fail(LinkFault::kTimedOut);
    if (n < 0) return base::Fail(LinkFault::kFailed);
    // Only POLLNVAL can remain here, which means `fd` is not an open descriptor.
    if ((p.revents & (events | POLLHUP | POLLERR)) == 0) return base::Fail(LinkFault::kFailed);
    return {};
  }
}

// What a recvmsg brought besides the bytes: the descriptors of SCM_RIGHTS.
// The first is kept in `descriptor` when one is wanted and none came
// before; every other one is closed at once, so a peer cannot fill the
// table with them.
void TakeDescriptors(msghdr& message, base::UniqueFd* descriptor) {
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // cmsg_len includes the header, which CMSG_LEN(0) measures. With 4-byte ints, 8 bytes beyond
    // it are two descriptors.
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int received = -1;
      // Copied bytewise because CMSG_DATA need not be aligned for an int.
      std::memcpy(&received, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      // Owned at once, so a descriptor that is not moved out below is closed at the end of this
      // pass.
      base::UniqueFd owned(received);
      if (descriptor != nullptr && !*descriptor) *descriptor = std::move(owned);
    }
  }
}

// Fills `out`; with `descriptor`, also takes a descriptor sent along.
Transfer Receive(int fd, std::span<uint8_t> out, Deadline deadline, base::UniqueFd* descriptor) {
  size_t done = 0;
  while (done < out.size()) {
    iovec part{out.data() + done, out.size() - done};
    // Room for a few, so that more than one is still seen, and closed.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    // Set up afresh for each call, since recvmsg overwrites msg_controllen with the length it
    // received.
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    // Also done when no bytes came, so that no received descriptor is left without an owner.
    if (n >= 0) TakeDescriptors(message, descriptor);
    if (n > 0) {
      // A stream keeps no message boundaries: 8 bytes may arrive as 3 and then 5, and the next
      // pass asks for the rest.
      done += static_cast<size_t>(n);
      continue;
    }
    // The part asked for is never empty, so zero means end of stream, even in the middle of a
    // message.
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
  // Reached only by a value outside the enumerators.
  return "did not answer";
}

Transfer SendAll(int fd, std::span<const uint8_t> bytes, Deadline deadline) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns the SIGPIPE of a vanished peer, which would end the process by default,
    // into EPIPE.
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
  // Descriptors that arrive with these bytes are still received, and closed.
  return Receive(fd, out, deadline, nullptr);
}

Transfer ReceiveExactlyWithDescriptor(int fd, std::span<uint8_t> out, Deadline deadline,
                                      base::UniqueFd& descriptor) {
  return Receive(fd, out, deadline, &descriptor);
}

Transfer SendWithDescriptor(int fd, std::span<const uint8_t> bytes, int descriptor) {
  // iovec has no const form; sendmsg only reads the bytes.
  iovec part{const_cast<uint8_t*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  // CMSG_LEN leaves out the padding at the end, whereas the buffer above is sized by CMSG_SPACE,
  // which includes it.
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
  ssize_t n = -1;
  do {
    n = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // Anything but the full count is a failure. A full queue gives EAGAIN and so kFailed, because
  // nothing here waits for room.
  if (n == static_cast<ssize_t>(bytes.size())) return {};
  if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return base::Fail(LinkFault::kClosed);
  return base::Fail(LinkFault::kFailed);
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // The flags already set are kept; F_SETFL with O_NONBLOCK alone would clear the others it can
  // change.
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

base::Result<uid_t, std::string> PeerUser(int fd) {
  // The kernel fills in the credentials as they were when the connection was made, so the peer
  // cannot choose them in a message.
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
  // A path exactly as long as sun_path is refused too, as it leaves no room for the final NUL:
  // with 108 bytes, 107 characters fit.
  if (path.size() >= sizeof address.sun_path) {
    return base::Fail("the socket path '" + path + "' is too long");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace vantorel::link
