#include "shell/keyboard_unit.hpp"

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kKeyboardInterrupt = 0x09;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint8_t kReleaseBit = 0x80;

// A byte at port 60h with bit 7 set is a key's break code, unless it is one
// of the bytes the keyboard sends that are no key at all: the prefixes of
// the grey keys (E0h) and of Pause (E1h), and its answers to the program
// (echo EEh, acknowledge FAh, self-test failures FCh and FDh, resend FEh,
// error FFh). Taking the prefix for a release would make every repeat of a
// held grey arrow look like a new press.
bool IsKeyRelease(uint8_t code) {
  if (!(code & kReleaseBit)) return false;
  switch (code) {
    case 0xE0:
    case 0xE1:
    case 0xEE:
    case 0xFA:
    case 0xFC:
    case 0xFD:
    case 0xFE:
    case 0xFF:
      return false;
    default:
      return true;
  }
}

}  // namespace

KeyboardUnit::KeyboardUnit(vpc::Runtime& runtime)
    : runtime_(runtime), release_flag_(std::make_shared<uint8_t>(0)) {}

void KeyboardUnit::Start() {
  runtime_.console().check_break = true;

  vpc::Runtime& runtime = runtime_;
  vpc::Pc& pc = runtime.pc();
  auto previous = std::make_shared<vpc::InterruptHandler>(pc.interrupts().Get(kKeyboardInterrupt));
  std::shared_ptr<uint8_t> flag = release_flag_;
  pc.interrupts().Set(kKeyboardInterrupt, [&pc, previous, flag](vpc::Registers& regs) {
    vpc::Registers saved = regs;
    if (IsKeyRelease(pc.In(kKeyboardDataPort))) *flag = 1;
    regs = saved;
    if (*previous) (*previous)(regs);
  });

  vpc::Runtime::ExitProc next = std::move(runtime.exit_proc());
  runtime.exit_proc() = [&runtime, &pc, previous, next]() mutable {
    pc.interrupts().Set(kKeyboardInterrupt, *previous);
    runtime.exit_proc() = std::move(next);
  };
}

bool KeyboardUnit::KeyReleased() {
  runtime_.pc().cpu().DisableInterrupts();
  const uint8_t value = *release_flag_;
  *release_flag_ = 0;
  runtime_.pc().cpu().EnableInterrupts();
  return value != 0;
}

}  // namespace vantorel::vlu
