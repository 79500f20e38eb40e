#pragma once

// The server's record of one connection, shared by the files of the server.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/unique_fd.hpp"
#include "instructor/instructor_core.hpp"
#include "instructor/instructor_server.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"
#include "link/record_mapping.hpp"

namespace vantorel::vli {

struct InstructorServer::Client {
  explicit Client(InstructorCore& owner) : core(owner) {}
  // However the connection ends (the peer closed it, was killed, broke the
  // protocol or was too slow), what its session held ends with it.
  ~Client() { core.EndSession(session); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  InstructorCore& core;
  base::UniqueFd fd;
  InstructorSession session;
  // The request being read: the header, then the payload it announces.
  std::vector<uint8_t> bytes;
  size_t wanted = sizeof(vantorel::link::RequestHeader);
  bool have_header = false;
  // Set at the accept, so that a connection that says nothing cannot hold a
  // slot, and again by each later request's first byte. An answered request
  // clears it: the utility keeps its one connection for a whole run and may
  // be idle for minutes between two keys, and a close there would fail its
  // next call.
  std::optional<vantorel::link::Deadline> deadline;
  bool spoken = false;                    // has had an answer
  vantorel::link::Deadline idle_since{};  // when its last answer went, or its accept
  bool done = false;                      // to be closed
  // The record published for this connection, once it asked for it, and
  // its hand-backs: those applied, and those the page shows applied.
  std::optional<vantorel::link::PublishedRecord> shared;
  uint64_t hand_backs = 0;
  uint64_t published_hand_backs = 0;

  bool Idle() const { return bytes.empty(); }
};

}  // namespace vantorel::vli
