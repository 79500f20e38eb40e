#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/pc/registers.hpp"

namespace vantorel::vpc {

// The multiplex interrupt, through which a program reaches resident programs.
inline constexpr uint8_t kMultiplexInterrupt = 0x2F;

// An interrupt handler. A program that hooks a vector keeps the handler it
// replaced and calls it to chain, as it would jump to the old vector.
using InterruptHandler = std::function<void(Registers&)>;

// The interrupt vector table: 256 handlers that can be read, replaced and
// chained. A vector without a handler behaves as one pointing at an IRET.
class InterruptTable {
 public:
  const InterruptHandler& Get(uint8_t vector) const { return vectors_[vector]; }
  // Installs a handler and returns the one it replaces.
  InterruptHandler Set(uint8_t vector, InterruptHandler handler);
  void Call(uint8_t vector, Registers& regs) const;

 private:
  std::array<InterruptHandler, 256> vectors_{};
};

}  // namespace vantorel::vpc
