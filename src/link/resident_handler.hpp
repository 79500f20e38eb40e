#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "link/multiplex_interface.hpp"
#include "records/comm_record.hpp"

namespace vantorel::vpc {
class Pc;
}  // namespace vantorel::vpc

namespace vantorel::link {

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
  // Whether the Instructor's side has put anything off until the machine
  // sleeps, and the time for it: the machine is about to sleep, its frame shown.
  virtual bool HasPutOffWork() const { return false; }
  virtual void BeforeSleep() {}
};

// Puts `resident` into the interrupt 2Fh chain of `pc`, in front of the
// handlers already there. It answers the installation check for its
// identity and the calls that carry the identifier it gave out, reading and
// writing the caller's buffers in the machine's memory; everything else
// goes on down the chain, whose end leaves the registers as they were (so a
// check that nothing answers reports "not resident").
void InstallResident(vpc::Pc& pc, std::shared_ptr<ResidentInstructor> resident);

}  // namespace vantorel::link
