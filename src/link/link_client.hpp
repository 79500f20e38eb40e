#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "base/unique_fd.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"

namespace vantorel::link {

struct LinkResponse {
  uint16_t ax = 0;
  uint16_t cx = 0;
  std::vector<uint8_t> payload;
};

// A connection to the resident Instructor's socket. Every step has a
// deadline, and the peer must be a process of this same user.
class LinkClient {
 public:
  // Nothing listens at the socket (no Instructor is resident), or something
  // is there that cannot be used.
  enum class ConnectError { kNotResident, kRefused };
  struct ConnectFailure {
    ConnectError kind = ConnectError::kRefused;
    std::string message;  // why, in words for the user
  };
  static base::Result<LinkClient, ConnectFailure> Connect(const std::string& socket_path,
                                                          std::chrono::milliseconds deadline);

  // One request and its response, or why there was none: the link closed,
  // failed or timed out, or the answer was malformed (the connection is then
  // closed).
  base::Result<LinkResponse, LinkFault> Call(Op op, uint16_t cx, std::span<const uint8_t> payload,
                                             std::chrono::milliseconds deadline);
  // A request that has no answer: sent whole, or why not (the connection is
  // then closed). Only a peer that stops reading can make it wait, up to
  // the deadline.
  base::Result<void, LinkFault> Send(Op op, uint16_t cx, std::span<const uint8_t> payload,
                                     std::chrono::milliseconds deadline);
  // Asks for this connection's shared record: the memory file's descriptor,
  // or an empty one when the peer has none to give.
  base::Result<base::UniqueFd, LinkFault> ShareRecord(std::chrono::milliseconds deadline);
  // Without waiting: whether the connection is still open and quiet between
  // two calls. A peer that has hung up, or has sent what no call asked for,
  // makes it fail, and the connection is closed.
  base::Result<void, LinkFault> CheckOpen();
  // As CheckOpen, and whether a message sent now would go out without
  // waiting for room.
  base::Result<bool, LinkFault> CheckOpenForSending();
  // Waits for the peer to close the connection (after a stop).
  [[nodiscard]] bool WaitForClose(std::chrono::milliseconds deadline);
  bool connected() const { return static_cast<bool>(fd_); }

 private:
  // What a look at the connection without waiting shows for `events`:
  // whether it can be written to, or the fault that closed it.
  base::Result<bool, LinkFault> Look(short events);
  explicit LinkClient(base::UniqueFd fd) : fd_(std::move(fd)) {}
  // The answer to `op`, and the descriptor sent along it when `descriptor` is given.
  base::Result<LinkResponse, LinkFault> Exchange(Op op, uint16_t cx,
                                                 std::span<const uint8_t> payload,
                                                 std::chrono::milliseconds deadline,
                                                 base::UniqueFd* descriptor);
  base::UniqueFd fd_;
};

}  // namespace vantorel::link
