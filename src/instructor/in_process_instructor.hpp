#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "instructor/instructor_core.hpp"
#include "link/resident_handler.hpp"

namespace vantorel::vli {

// The Instructor resident inside the caller's own process, for tests: the
// same answers as the daemon, without the socket. A test can make a chosen
// call of the user procedure fail and can see the calls that were made.
class InProcessInstructor : public vantorel::link::ResidentInstructor {
 public:
  InProcessInstructor(const Schema& schema, bool unlocked) : core_(schema, unlocked) {}

  std::optional<uint16_t> InstallCheck(const vantorel::multiplex::Identity& identity) override;
  uint16_t Enable(uint16_t id) override;
  uint16_t Disable(uint16_t id) override;
  uint16_t CallUser(uint16_t id,
                    std::span<uint8_t, vantorel::records::kCommRecordLength> record) override;

  // Call `n` (1 for the first) of the user procedure answers `status` and
  // changes nothing.
  void FailUserCall(int n, uint16_t status) { failures_[n] = status; }

  InstructorCore& core() { return core_; }
  // The multiplex functions called, in order (10h, 11h, 20h).
  const std::vector<uint16_t>& calls() const { return calls_; }

 private:
  InstructorCore core_;
  InstructorSession session_;
  std::map<int, uint16_t> failures_;
  std::vector<uint16_t> calls_;
  int user_calls_ = 0;
};

}  // namespace vantorel::vli
