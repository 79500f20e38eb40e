#include "platform/pc/real_clock.hpp"

#include <ctime>
#include <thread>

#include "platform/pc/pc.hpp"
#include "platform/pc/timer.hpp"

namespace vantorel::vpc {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = std::chrono::duration_cast<std::chrono::microseconds>(
      wall - std::chrono::system_clock::from_time_t(seconds));
  const int64_t micros_today =
      (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000 +
      since_second.count();
  ticks_at_start_ = static_cast<uint32_t>(Timer::TicksElapsed(micros_today) % Timer::kTicksPerDay);
}

int64_t RealClock::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void RealClock::Sleep(Pc& pc, int64_t deadline_micros) {
  pc.RunBeforeSleep();
  // This clock delivers no input, so a sleep until input wakes at the next
  // tick as any other and lets the program look again.
  if (deadline_micros == kUntilInput) deadline_micros = Timer::NextTickMicros(NowMicros());
  std::this_thread::sleep_until(TimeAt(deadline_micros));
}

}  // namespace vantorel::vpc
