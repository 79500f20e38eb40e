/*
 * Waits a number of seconds one timer tick at a time, looking for a key before each tick so that a
 * key press ends the wait early.
 */
#include "pages/wait_seconds.hpp"

#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"
#include "shell/timer_services.hpp"

namespace vlu {
namespace {

// The PC timer ticks about 18.2 times a second, so a whole number runs slightly short.
constexpr int kTicksPerSecond = 18;

}  // namespace

void WaitSecondsOrKey(Services& services, uint8_t seconds) {
  KeyboardServices& keys = services.keys;
  TimerServices& timers = services.timers;
  if (keys.KeyWaiting()) return;
  for (int second = 0; second < seconds && !keys.KeyWaiting(); ++second) {
    for (int tick = 0; tick < kTicksPerSecond && !keys.KeyWaiting(); ++tick) {
      timers.timer_mark = timers.ReadTimerTicks();
      timers.WaitTicks(1);
    }
  }
}

}  // namespace vlu
