#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/headless/key_script.hpp"
#include "platform/pc/host.hpp"

namespace vantorel::vpc {

// Thrown when the program waits for input that the script no longer has.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A host for tests: time moves only when the program waits, straight to the
// next tick (or, in a sleep until input, the next scripted key), so a three-second pause takes
// microseconds and every run gives the same result.
class VirtualClock : public Host {
 public:
  // Ticks since midnight at switch-on; by default 08:00.
  static constexpr uint32_t kEightInTheMorning = 524347;

  explicit VirtualClock(uint32_t ticks_at_start = kEightInTheMorning)
      : ticks_at_start_(ticks_at_start) {}

  int64_t NowMicros() override { return now_; }
  uint32_t TicksAtStart() override { return ticks_at_start_; }
  void Poll(Pc&) override;
  void Sleep(Pc& pc, int64_t deadline_micros) override;

  void Feed(KeyScript script);
  bool ScriptDone() const { return script_.empty(); }
  // How long the program may wait with the script used up before the run is
  // stopped with ScriptExhausted (virtual time).
  void SetIdleLimit(int64_t micros) { idle_limit_ = micros; }
  void Advance(int64_t micros) { now_ += micros; }
  // Called just before each scripted input is delivered, while the program waits for it.
  void SetBeforeInput(std::function<void(Pc&)> listener) { before_input_ = std::move(listener); }
  // The world outside ends the program by `signal` at the machine's next
  // service point (HostEnd is thrown out of it), as a signal does in a terminal.
  void EndAtNextPoll(int signal) { end_signal_ = signal; }
  // How many times the machine has slept, each a wake-up of a real host.
  uint64_t Sleeps() const { return sleeps_; }

 private:
  uint32_t ticks_at_start_;
  int64_t now_ = 0;
  int64_t last_input_ = 0;
  int64_t idle_limit_ = 600'000'000;  // ten minutes
  std::deque<ScriptedInput> script_;
  std::function<void(Pc&)> before_input_;
  int end_signal_ = 0;
  uint64_t sleeps_ = 0;
};

}  // namespace vantorel::vpc
