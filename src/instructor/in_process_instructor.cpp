/*
 * Passes each call straight to a core in the same process under one session, noting enable,
 * disable and user calls before they are answered.
 */
#include "instructor/in_process_instructor.hpp"

namespace vantorel::vli {

std::optional<uint16_t> InProcessInstructor::InstallCheck(
    const vantorel::multiplex::Identity& identity) {
  return core_.InstallCheck(identity);
}

uint16_t InProcessInstructor::Enable(uint16_t id) {
  calls_.push_back(vantorel::multiplex::kEnable);
  return core_.Enable(session_, id);
}

uint16_t InProcessInstructor::Disable(uint16_t id) {
  calls_.push_back(vantorel::multiplex::kDisable);
  return core_.Disable(session_, id);
}

uint16_t InProcessInstructor::CallUser(
    uint16_t id, std::span<uint8_t, vantorel::records::kCommRecordLength> record) {
  calls_.push_back(vantorel::multiplex::kCallUser);
  // The count goes up on planned failures too, and returning here keeps the core and the record
  // untouched.
  if (const auto failure = failures_.find(++user_calls_); failure != failures_.end()) {
    return failure->second;
  }
  return core_.Exchange(session_, id, record);
}

}  // namespace vantorel::vli
