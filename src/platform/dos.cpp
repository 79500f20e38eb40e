#include "platform/dos.hpp"

#include "platform/machine.hpp"

namespace vpc {
namespace {

constexpr uint8_t kBootDriveC = 3;

}  // namespace

void Dos::Install() {
  machine_.interrupts().Set(0x21, [this](Registers& regs) { Handle(regs); });
}

void Dos::Handle(Registers& regs) {
  switch (regs.ah()) {
    case 0x33:
      switch (regs.al()) {
        case 0x00:  // get the break check setting
          regs.set_dl(break_checking_ ? 1 : 0);
          return;
        case 0x01:  // set it from DL
          break_checking_ = regs.dl() != 0;
          return;
        case 0x02: {  // exchange it with DL
          const bool previous = break_checking_;
          break_checking_ = regs.dl() != 0;
          regs.set_dl(previous ? 1 : 0);
          return;
        }
        case 0x05:  // the drive the system booted from
          regs.set_dl(kBootDriveC);
          return;
        default:
          regs.set_al(0xFF);  // an unknown subfunction
          return;
      }
    default:
      // A function this DOS does not offer answers as DOS does for one it
      // does not know: AL = 0.
      regs.set_al(0);
      return;
  }
}

}  // namespace vpc
