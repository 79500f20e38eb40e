#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc/host.hpp"

namespace vantorel::vpc {

// Host time from the real clocks: the tick counter starts from the local time
// of day and then follows the monotonic clock, so it neither jumps with a
// clock change nor drifts from the 18.2 Hz rate. Without a front-end it has
// no input and sleeps until the deadline.
class RealClock : public Host {
 public:
  RealClock();

  int64_t NowMicros() override;
  uint32_t TicksAtStart() override { return ticks_at_start_; }
  void Poll(Pc&) override {}
  void Sleep(Pc& pc, int64_t deadline_micros) override;

 protected:
  std::chrono::steady_clock::time_point TimeAt(int64_t micros) const {
    return start_ + std::chrono::microseconds(micros);
  }

 private:
  std::chrono::steady_clock::time_point start_;
  uint32_t ticks_at_start_ = 0;
};

}  // namespace vantorel::vpc
