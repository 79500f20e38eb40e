#pragma once

#include <cstdint>

namespace vantorel::vpc {

class Memory;

// The PC timer's tick counter at 0040:006Ch. The 8253 runs at 1,193,182 Hz and
// interrupts every 65,536 counts, about 18.2 times a second; the BIOS counts
// those interrupts and restarts at 1800B0h ticks, setting 0040:0070 to 1.
class Timer {
 public:
  static constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1,573,040
  static constexpr int64_t kPitHz = 1193182;
  static constexpr int64_t kCountsPerTick = 65536;

  Timer(Memory& memory, uint32_t ticks_at_start);

  // Brings the counter in memory up to `now_micros` since switch-on.
  void Sync(int64_t now_micros);
  // The time at which the next tick after `now_micros` falls.
  static int64_t NextTickMicros(int64_t now_micros);
  // Whole ticks elapsed in `micros` since switch-on.
  static int64_t TicksElapsed(int64_t micros);
  // The counter as it stands in memory (no sync).
  uint32_t Counter() const;

 private:
  Memory& memory_;
  uint32_t ticks_at_start_;
  int64_t ticks_seen_ = 0;  // ticks since switch-on that have been counted
};

}  // namespace vantorel::vpc
