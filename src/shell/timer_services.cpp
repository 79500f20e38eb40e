#include "shell/timer_services.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vlu {

double TimerServices::ReadTimerTicks() {
  vpc::Memory& memory = pc_.memory();
  pc_.cpu().DisableInterrupts();
  const uint8_t byte0 = memory.Read8(vpc::bda::kTickCount);
  const uint8_t byte1 = memory.Read8(vpc::bda::kTickCount + 1);
  const uint8_t byte2 = memory.Read8(vpc::bda::kTickCount + 2);
  pc_.cpu().EnableInterrupts();
  return byte0 + 256.0 * byte1 + 65536.0 * byte2;
}

void TimerServices::WaitTicks(int ticks) {
  // Waits by polling the tick counter; the machine's waiting rule keeps it from spinning.
  for (;;) {
    const double now = ReadTimerTicks();
    if (timer_mark > now) return;
    if (now - timer_mark >= ticks) return;
  }
}

}  // namespace vantorel::vlu
