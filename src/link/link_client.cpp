/*
 * Holds the calling side of the link: it connects to a Unix socket, checks who is at the other
 * end, and then runs one request and response at a time over the single descriptor `fd_`. Call and
 * ShareRecord both go through Exchange, while Send expects no answer. A failed transfer or a
 * malformed answer closes `fd_`, after which further calls report kClosed until a new client is
 * connected. The Look checks belong between calls, when no answer is due.
 */
#include "link/link_client.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantorel::link {

base::Result<LinkClient, LinkClient::ConnectFailure> LinkClient::Connect(
    const std::string& socket_path, std::chrono::milliseconds deadline) {
  const base::Result<sockaddr_un, std::string> address = SocketAddress(socket_path);
  if (!address) return base::Fail(ConnectFailure{ConnectError::kRefused, address.error()});
  // Blocking for the connect alone: a non-blocking Unix socket whose
  // listener's queue is full fails at once and cannot be waited on, whereas a
  // blocking one waits for room, bounded by its send timeout.
  base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    return base::Fail(
        ConnectFailure{ConnectError::kRefused, std::string("no socket: ") + std::strerror(errno)});
  }
  // One fixed end time for all attempts, so a connect restarted after a signal gets only what is
  // left of it.
  const Deadline until = DeadlineIn(deadline);
  int rc = -1;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(until - LinkClock::now());
    // A zero SO_SNDTIMEO means no timeout at all, so a spent deadline must not reach setsockopt.
    // EAGAIN makes it end in the same "in time" message as a timeout of connect itself.
    if (left.count() <= 0) {
      errno = EAGAIN;
      break;
    }
    // Split into whole seconds and the rest: 1,500,000 microseconds become 1 s and 500,000 us.
    const timeval timeout{static_cast<time_t>(left.count() / 1000000),
                          static_cast<suseconds_t>(left.count() % 1000000)};
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    rc =
        connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un));
    if (rc == 0 || errno != EINTR) break;
  }
  // Kept aside because the calls that follow may overwrite errno, which the branches below still
  // read.
  const int connect_error = errno;
  const timeval no_timeout{};
  setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &no_timeout, sizeof no_timeout);
  // From here on the transfers rely on EAGAIN and poll to keep their deadlines; on a blocking
  // socket a single recv could outlast them.
  SetNonBlocking(fd.get());
  errno = connect_error;
  if (rc != 0 && (errno == EAGAIN || errno == EINPROGRESS)) {
    return base::Fail(ConnectFailure{ConnectError::kRefused,
                                     "the Instructor did not take the connection in time"});
  }
  if (rc != 0) {
    const int error = errno;
    // No socket, or one that nobody listens on any more: nothing is resident.
    return base::Fail(ConnectFailure{(error == ENOENT || error == ECONNREFUSED)
                                         ? ConnectError::kNotResident
                                         : ConnectError::kRefused,
                                     std::strerror(error)});
  }
  // Only a peer of this same user is the Instructor.
  const base::Result<uid_t, std::string> peer = PeerUser(fd.get());
  if (!peer) {
    return base::Fail(ConnectFailure{ConnectError::kRefused,
                                     "whose the socket is cannot be told: " + peer.error()});
  }
  if (*peer != geteuid()) {
    return base::Fail(
        ConnectFailure{ConnectError::kRefused, "the socket belongs to a process of another user"});
  }
  return LinkClient(std::move(fd));
}

base::Result<LinkResponse, LinkFault> LinkClient::Call(Op op, uint16_t cx,
                                                       std::span<const uint8_t> payload,
                                                       std::chrono::milliseconds deadline) {
  return Exchange(op, cx, payload, deadline, nullptr);
}

// Sends the request, reads the fixed-size header, and then the payload whose length the header and
// `op` determine. All three share one deadline, so a slow send leaves less time for the answer.
base::Result<LinkResponse, LinkFault> LinkClient::Exchange(Op op, uint16_t cx,
                                                           std::span<const uint8_t> payload,
                                                           std::chrono::milliseconds deadline,
                                                           base::UniqueFd* descriptor) {
  if (!fd_) return base::Fail(LinkFault::kClosed);
  const Deadline until = DeadlineIn(deadline);
  // Whatever goes wrong, the connection is closed: a half-read answer would
  // put the next call out of step.
  const auto broken = [&](LinkFault fault) {
    fd_.Reset();
    return base::Fail(fault);
  };
  const std::vector<uint8_t> request = EncodeRequest(op, cx, payload);
  if (auto sent = SendAll(fd_.get(), request, until); !sent) return broken(sent.error());
  std::array<uint8_t, sizeof(ResponseHeader)> header_bytes{};
  // A descriptor comes with the first byte of the answer.
  base::UniqueFd ignored;
  // Without a wanted descriptor, one that still arrives lands in `ignored` and is closed on
  // return.
  if (auto got = ReceiveExactlyWithDescriptor(fd_.get(), header_bytes, until,
                                              descriptor != nullptr ? *descriptor : ignored);
      !got) {
    return broken(got.error());
  }
  const auto header = HeaderFromBytes<ResponseHeader>(header_bytes);
  const std::optional<size_t> length = ResponsePayloadLength(header, op);
  // The length is checked before the buffer is sized, so a header that does not fit `op` never
  // leads to an allocation.
  if (!length) return broken(LinkFault::kMalformed);
  LinkResponse response;
  response.ax = header.ax.Get();
  response.cx = header.cx.Get();
  response.payload.resize(*length);
  // A payload of length zero succeeds at once without touching the socket.
  if (auto got = ReceiveExactly(fd_.get(), response.payload, until); !got) {
    return broken(got.error());
  }
  return response;
}

base::Result<void, LinkFault> LinkClient::Send(Op op, uint16_t cx, std::span<const uint8_t> payload,
                                               std::chrono::milliseconds deadline) {
  if (!fd_) return base::Fail(LinkFault::kClosed);
  const std::vector<uint8_t> request = EncodeRequest(op, cx, payload);
  if (auto sent = SendAll(fd_.get(), request, DeadlineIn(deadline)); !sent) {
    // Part of the request may already be out, and the peer would take the next request for the
    // rest of it.
    fd_.Reset();
    return sent;
  }
  return {};
}

base::Result<base::UniqueFd, LinkFault> LinkClient::ShareRecord(
    std::chrono::milliseconds deadline) {
  base::UniqueFd descriptor;
  const base::Result<LinkResponse, LinkFault> response =
      Exchange(Op::kShareRecord, 0, {}, deadline, &descriptor);
  if (!response) return base::Fail(response.error());
  // A nonzero ax is the peer's refusal, not a fault: the connection stays open, and a descriptor
  // that came along anyway is closed here.
  if (response->ax != 0) return base::UniqueFd();
  // Success without a descriptor contradicts itself. Exchange saw a well-formed answer and left
  // the connection open, so it is closed here.
  if (!descriptor) {
    fd_.Reset();
    return base::Fail(LinkFault::kMalformed);
  }
  return descriptor;
}

base::Result<void, LinkFault> LinkClient::CheckOpen() {
  if (const base::Result<bool, LinkFault> open = Look(POLLIN | POLLRDHUP); !open) {
    return base::Fail(open.error());
  }
  return {};
}

base::Result<bool, LinkFault> LinkClient::CheckOpenForSending() {
  return Look(POLLIN | POLLRDHUP | POLLOUT);
}

// Polls once with a zero timeout. The result is true only if POLLOUT was asked for and reported,
// so CheckOpen, which does not ask for it, drops the value.
base::Result<bool, LinkFault> LinkClient::Look(short events) {
  if (!fd_) return base::Fail(LinkFault::kClosed);
  pollfd p{fd_.get(), events, 0};
  int n = 0;
  do {
    n = poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  // POLLIN counts as trouble because no bytes are due between calls: they would be read as the
  // start of the next answer.
  const short trouble = POLLIN | POLLHUP | POLLRDHUP | POLLERR | POLLNVAL;
  if (n == 0 || (n > 0 && (p.revents & trouble) == 0)) return (p.revents & POLLOUT) != 0;
  // A hang-up outranks unread bytes: POLLIN together with POLLHUP gives kClosed, and POLLIN alone
  // gives kMalformed.
  const bool hung_up = n < 0 || (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
  fd_.Reset();
  return base::Fail(hung_up ? LinkFault::kClosed : LinkFault::kMalformed);
}

// Returns true at once when no connection is open. With a deadline of zero the loop is not entered
// and the result is false, even if the peer has already gone. The descriptor is closed in either
// case, so the client cannot be used afterwards.
bool LinkClient::WaitForClose(std::chrono::milliseconds deadline) {
  if (!fd_) return true;
  const Deadline until = DeadlineIn(deadline);
  bool closed = false;
  // Bytes the peer still sends are read and dropped; the deadline holds all the same.
  while (LinkClock::now() < until) {
    std::array<uint8_t, 64> bytes{};
    const ssize_t n = recv(fd_.get(), bytes.data(), bytes.size(), 0);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      closed = true;
      break;
    }
    // A positive count is tested first, since errno means nothing after a successful recv.
    if (n > 0 || errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - LinkClock::now());
    pollfd p{fd_.get(), POLLIN, 0};
    // The cast drops fractions, so with 0.4 ms left the count is 0; the added 1 makes poll sleep
    // instead of spinning until the deadline. Its result is not needed, as the next recv tells
    // what happened.
    poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count())) + 1);
  }
  fd_.Reset();
  return closed;
}

}  // namespace vantorel::link
