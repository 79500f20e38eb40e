#pragma once

#include <cstdint>

#include "platform/registers.hpp"

namespace vpc {

class Machine;

// The DOS services of the virtual PC (INT 21h). So far: the Ctrl-Break
// check setting (function 33h).
class Dos {
 public:
  explicit Dos(Machine& machine) : machine_(machine) {}

  void Install();
  void Handle(Registers& regs);

  // Extended break checking: DOS looks for Ctrl-Break at every call, not
  // only at character input and output. Off at boot, as CONFIG.SYS leaves it.
  bool break_checking() const { return break_checking_; }

 private:
  Machine& machine_;
  bool break_checking_ = false;
};

}  // namespace vpc
