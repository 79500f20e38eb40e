/*
 * Computes the tick counter from elapsed time instead of stepping it, so a late Sync lands on the
 * right tick however many it skipped.
 */
#include "platform/pc/timer.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/memory.hpp"

namespace vantorel::vpc {

Timer::Timer(Memory& memory, uint32_t ticks_at_start)
    : memory_(memory), ticks_at_start_(ticks_at_start % kTicksPerDay) {
  auto raw = memory_.Raw(bda::kTickCount, 4);
  for (int i = 0; i < 4; ++i) raw[i] = static_cast<uint8_t>(ticks_at_start_ >> (8 * i));
  memory_.Raw(bda::kMidnight, 1)[0] = 0;
}

int64_t Timer::TicksElapsed(int64_t micros) {
  if (micros <= 0) return 0;
  // 128-bit product: micros * 1,193,182 overflows 64 bits after about 89 days.
  auto counts = static_cast<__int128>(micros) * kPitHz;
  return static_cast<int64_t>(counts / (static_cast<__int128>(kCountsPerTick) * 1000000));
}

int64_t Timer::NextTickMicros(int64_t now_micros) {
  const int64_t next = TicksElapsed(now_micros) + 1;
  // The first microsecond at which `next` ticks have elapsed.
  auto scaled = static_cast<__int128>(next) * kCountsPerTick * 1000000;
  // Rounded up: tick 1 falls at about 54,925.4 microseconds, so the result is 54,926. At 54,925
  // TicksElapsed still gives 0, and a sleeper woken then would find no new tick.
  auto micros = static_cast<int64_t>((scaled + kPitHz - 1) / kPitHz);
  return micros;
}

void Timer::Sync(int64_t now_micros) {
  const int64_t elapsed = TicksElapsed(now_micros);
  if (elapsed <= ticks_seen_) return;
  const int64_t before = ticks_at_start_ + ticks_seen_;
  const int64_t after = ticks_at_start_ + elapsed;
  ticks_seen_ = elapsed;
  auto raw = memory_.Raw(bda::kTickCount, 4);
  const auto counter = static_cast<uint32_t>(after % kTicksPerDay);
  for (int i = 0; i < 4; ++i) raw[i] = static_cast<uint8_t>(counter >> (8 * i));
  // Comparing day numbers catches a wrap even when several ticks pass at once: starting at
  // 1,573,039, one tick makes the counter 0 and sets the flag.
  if (after / kTicksPerDay != before / kTicksPerDay) memory_.Raw(bda::kMidnight, 1)[0] = 1;
}

uint32_t Timer::Counter() const {
  // Raw passes no watches; a program-style read here would set off the tick watch, which itself
  // calls Counter.
  auto raw = memory_.Raw(bda::kTickCount, 4);
  return static_cast<uint32_t>(raw[0] | (raw[1] << 8) | (raw[2] << 16) | (raw[3] << 24));
}

}  // namespace vantorel::vpc
