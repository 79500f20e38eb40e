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
  // Waits for the peer to close the connection (after a stop).
  [[nodiscard]] bool WaitForClose(std::chrono::milliseconds deadline);
  bool connected() const { return static_cast<bool>(fd_); }

 private:
  explicit LinkClient(base::UniqueFd fd) : fd_(std::move(fd)) {}
  base::UniqueFd fd_;
};

}  // namespace vantorel::link
