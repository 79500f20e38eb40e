#pragma once

#include <cstdint>

namespace vantorel::vlu {

class KeyboardServices;
class TimerServices;

// Waits about `seconds` seconds, 18 timer ticks each, and ends as soon as a
// key is waiting (at once when one waits already, else at the end of the
// tick in which it came). The key is left for the caller.
void WaitSecondsOrKey(TimerServices& timers, KeyboardServices& keys, uint8_t seconds);

}  // namespace vantorel::vlu
