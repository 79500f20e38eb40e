#include "shell/timer_services.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/machine.hpp"

namespace vlu {

double TimerServices::ReadTimerTicks() {
  vpc::Memory& memory = machine_.memory();
  machine_.cpu().DisableInterrupts();
  const uint8_t byte0 = memory.Read8(vpc::bda::kTickCount);
  const uint8_t byte1 = memory.Read8(vpc::bda::kTickCount + 1);
  const uint8_t byte2 = memory.Read8(vpc::bda::kTickCount + 2);
  machine_.cpu().EnableInterrupts();
  return byte0 + 256.0 * byte1 + 65536.0 * byte2;
}

void TimerServices::WaitTicks(int ticks) {
  for (;;) {
    const double now = ReadTimerTicks();
    if (timer_mark > now) return;
    if (now - timer_mark >= ticks) return;
  }
}

}  // namespace vlu
