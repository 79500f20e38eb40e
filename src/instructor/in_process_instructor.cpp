#include "instructor/in_process_instructor.hpp"

namespace vli {

std::optional<uint16_t> InProcessInstructor::InstallCheck(
    const vpc::multiplex::Identity& identity) {
  return core_.InstallCheck(identity);
}

uint16_t InProcessInstructor::Enable(uint16_t id) {
  calls_.push_back(vpc::multiplex::kEnable);
  return core_.Enable(id);
}

uint16_t InProcessInstructor::Disable(uint16_t id) {
  calls_.push_back(vpc::multiplex::kDisable);
  return core_.Disable(id);
}

uint16_t InProcessInstructor::CallUser(uint16_t id,
                                       std::span<uint8_t, vpc::records::kCommRecordLength> record) {
  calls_.push_back(vpc::multiplex::kCallUser);
  if (const auto failure = failures_.find(++user_calls_); failure != failures_.end()) {
    return failure->second;
  }
  return core_.Exchange(session_, id, record);
}

}  // namespace vli
