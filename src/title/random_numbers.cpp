#include "title/random_numbers.hpp"

#include "shell/timer_services.hpp"

namespace vantorel::vlu {
namespace {

// Seeds a tick apart would otherwise start almost the same sequence: the
// seed is scrambled first (a 32-bit integer hash) so that the first numbers
// of neighbouring seeds are unrelated.
uint32_t Scramble(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

void LinearRandom::Randomize() {
  state_ = Scramble(seed_source_ ? seed_source_() : 0);
}

int LinearRandom::Random(int range) {
  if (range <= 0) return 0;
  state_ = state_ * 134775813u + 1u;
  // The high bits of the state are the random ones: scale them to the range.
  return static_cast<int>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(range)) >> 32);
}

LinearRandom ClockSeededRandom(TimerServices& timers) {
  return LinearRandom([&timers] { return static_cast<uint32_t>(timers.ReadTimerTicks()); });
}

}  // namespace vantorel::vlu
