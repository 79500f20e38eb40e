#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "link/link_client.hpp"
#include "link/resident_handler.hpp"

namespace vantorel::link {

// The client side of the link: the resident Instructor as the multiplex
// interface sees it, reached over its socket. Every call has a deadline; an
// Instructor that has gone, hangs or answers nonsense makes the call fail
// (the check answers "not resident", the other calls a nonzero status), and
// the utility never waits longer than the deadline. It keeps one connection
// for as long as it lives (a new one only after the old one broke): the
// Instructor ties a disable to the connection that asked for it, so the
// close the kernel makes of it, however the utility ends, enables it again.
class SocketInstructor : public ResidentInstructor {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{2000};

  explicit SocketInstructor(std::string socket_path,
                            std::chrono::milliseconds deadline = kDefaultDeadline)
      : socket_path_(std::move(socket_path)), deadline_(deadline) {}

  std::optional<uint16_t> InstallCheck(const multiplex::Identity& identity) override;
  uint16_t Enable(uint16_t id) override;
  uint16_t Disable(uint16_t id) override;
  uint16_t CallUser(uint16_t id, std::span<uint8_t, records::kCommRecordLength> record) override;

 private:
  // The connection, made now when there is none.
  LinkClient* Link();
  uint16_t Simple(Op op, uint16_t id);

  std::string socket_path_;
  std::chrono::milliseconds deadline_;
  std::optional<LinkClient> link_;
};

}  // namespace vantorel::link
