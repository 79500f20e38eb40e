#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/records/comm_record.hpp"

namespace vpc {

class Machine;

// The multiplex interface of interrupt 2Fh through which a program reaches a
// resident program: AX = 5453h, the function in BX.
namespace multiplex {
inline constexpr uint16_t kVector = 0x2F;
inline constexpr uint16_t kInterfaceAx = 0x5453;
inline constexpr uint16_t kInstallCheck = 0x00;
inline constexpr uint16_t kEnable = 0x10;
inline constexpr uint16_t kDisable = 0x11;
inline constexpr uint16_t kCallUser = 0x20;
// The installation check's answer when a program of that identity is resident.
inline constexpr uint16_t kResident = 0xFFFF;
inline constexpr size_t kIdentityLength = 8;
using Identity = std::array<uint8_t, kIdentityLength>;
// The identity the Instructor registers under.
inline constexpr Identity kInstructorIdentity = {'V', 'A', 'N', 'T', 'O', 'R', 'E', 'L'};
// The status of a call to a resident program that did not answer in time or
// whose link broke.
inline constexpr uint16_t kLinkFailed = 0x0001;
}  // namespace multiplex

// A resident Instructor as the multiplex interface sees it. The record
// buffer of a user-procedure call is the Instructor's communication record.
class ResidentInstructor {
 public:
  virtual ~ResidentInstructor() = default;
  // The identifier under which a program of `identity` is resident, if one is.
  virtual std::optional<uint16_t> InstallCheck(const multiplex::Identity& identity) = 0;
  // The AX results of enable, disable and the user procedure (0: done).
  virtual uint16_t Enable(uint16_t id) = 0;
  virtual uint16_t Disable(uint16_t id) = 0;
  virtual uint16_t CallUser(uint16_t id, std::span<uint8_t, records::kCommRecordLength> record) = 0;
};

// Puts `resident` into the interrupt 2Fh chain, in front of the handlers
// already there. It answers the installation check for its identity and the
// calls that carry the identifier it gave out; everything else goes on down
// the chain, whose end leaves the registers as they were (so a check that
// nothing answers reports "not resident").
void InstallResident(Machine& machine, std::shared_ptr<ResidentInstructor> resident);

}  // namespace vpc
