#include "platform/pc/interrupts.hpp"

#include <utility>

namespace vantorel::vpc {

InterruptHandler InterruptTable::Set(uint8_t vector, InterruptHandler handler) {
  return std::exchange(vectors_[vector], std::move(handler));
}

void InterruptTable::Call(uint8_t vector, Registers& regs) const {
  // Copy first: a handler may replace its own vector while it runs.
  InterruptHandler handler = vectors_[vector];
  if (handler) handler(regs);
}

}  // namespace vantorel::vpc
