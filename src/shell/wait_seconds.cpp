/*
 * Waits in single-tick steps and looks for a key between them, so a key cuts the pause short.
 */
#include "shell/wait_seconds.hpp"

#include "shell/keyboard_services.hpp"
#include "shell/timer_services.hpp"

namespace vantorel::vlu {
namespace {

constexpr int kTicksPerSecond = 18;

}  // namespace

void WaitSecondsOrKey(TimerServices& timers, KeyboardServices& keys, uint8_t seconds) {
  if (keys.KeyWaiting()) return;
  for (int second = 0; second < seconds && !keys.KeyWaiting(); ++second) {
    for (int tick = 0; tick < kTicksPerSecond && !keys.KeyWaiting(); ++tick) {
      // The mark is renewed for each tick; against the previous one WaitTicks(1) would return at
      // once.
      timers.timer_mark = timers.ReadTimerTicks();
      timers.WaitTicks(1);
    }
  }
}

}  // namespace vantorel::vlu
