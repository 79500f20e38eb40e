#pragma once

#include <cstdint>

#include "platform/pc/machine_profile.hpp"

namespace vantorel::vpc {

// The few processor behaviours a program can observe without an instruction
// set: which flags bits can be changed, whether a shift count is masked, and
// the interrupt flag. There is one thread, so disabling interrupts only
// records the flag; hardware events arrive at service points anyway.
class Cpu {
 public:
  explicit Cpu(CpuClass cpu_class) : class_(cpu_class) {}

  // POPF of `value` followed by PUSHF: the flags word as it reads back.
  uint16_t LoadFlags(uint16_t value);
  uint16_t Flags() const { return flags_; }
  // SHL of a 16-bit register by CL.
  uint16_t ShiftLeft(uint16_t value, uint8_t count) const;

  void DisableInterrupts() { flags_ &= static_cast<uint16_t>(~kInterruptFlag); }
  void EnableInterrupts() { flags_ |= kInterruptFlag; }
  bool InterruptsEnabled() const { return flags_ & kInterruptFlag; }

  CpuClass cpu_class() const { return class_; }

  static constexpr uint16_t kInterruptFlag = 0x0200;

 private:
  CpuClass class_;
  uint16_t flags_ = 0x0202;
};

}  // namespace vantorel::vpc
