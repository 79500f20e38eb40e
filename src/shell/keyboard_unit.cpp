#include "shell/keyboard_unit.hpp"

#include "platform/pc/machine.hpp"

namespace vlu {
namespace {

constexpr uint8_t kKeyboardInterrupt = 0x09;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint8_t kReleaseBit = 0x80;

}  // namespace

KeyboardUnit::KeyboardUnit(vpc::Machine& machine)
    : machine_(machine), release_flag_(std::make_shared<uint8_t>(0)) {}

void KeyboardUnit::Start() {
  machine_.console().check_break = true;

  vpc::Machine& machine = machine_;
  auto previous =
      std::make_shared<vpc::InterruptHandler>(machine.interrupts().Get(kKeyboardInterrupt));
  std::shared_ptr<uint8_t> flag = release_flag_;
  machine.interrupts().Set(kKeyboardInterrupt, [&machine, previous, flag](vpc::Registers& regs) {
    vpc::Registers saved = regs;
    if (machine.In(kKeyboardDataPort) & kReleaseBit) *flag = 1;
    regs = saved;
    if (*previous) (*previous)(regs);
  });

  vpc::Machine::ExitProc next = std::move(machine.exit_proc());
  machine.exit_proc() = [&machine, previous, next]() mutable {
    machine.interrupts().Set(kKeyboardInterrupt, *previous);
    machine.exit_proc() = std::move(next);
  };
}

bool KeyboardUnit::KeyReleased() {
  machine_.cpu().DisableInterrupts();
  const uint8_t value = *release_flag_;
  *release_flag_ = 0;
  machine_.cpu().EnableInterrupts();
  return value != 0;
}

}  // namespace vlu
