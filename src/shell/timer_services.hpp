#pragma once

#include <cstdint>

namespace vantorel::vpc {
class Pc;
}

namespace vantorel::vlu {

// Pauses counted in PC timer ticks (about 55 ms each), read from the BIOS
// tick counter by polling, as the program has always waited.
class TimerServices {
 public:
  explicit TimerServices(vpc::Pc& pc) : pc_(pc) {}

  // The tick count since midnight: the low three bytes of the BIOS counter,
  // copied with interrupts disabled so the timer cannot change it half-way.
  double ReadTimerTicks();
  // Waits until `ticks` have passed since `timer_mark`, or the counter has
  // passed midnight (it is then below the mark).
  void WaitTicks(int ticks);

  // The caller's starting count for WaitTicks.
  double timer_mark = 0;

 private:
  vpc::Pc& pc_;
};

}  // namespace vantorel::vlu
