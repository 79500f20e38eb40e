#pragma once

#include <cstdint>
#include <functional>

namespace vantorel::vlu {

class TimerServices;

// The pseudo-random numbers the title animation places and colours its
// boxes with. A test hands in a generator of its own to see which numbers
// are asked for, and in which order.
class RandomNumbers {
 public:
  virtual ~RandomNumbers() = default;
  // Starts the sequence anew from the generator's seed.
  virtual void Randomize() = 0;
  // A number in 0..range-1; 0 when the range is empty.
  [[nodiscard]] virtual int Random(int range) = 0;
};

// A 32-bit linear congruential generator whose seed, taken at each
// Randomize, comes from `seed_source`. The same seed gives the same numbers
// on every machine.
class LinearRandom : public RandomNumbers {
 public:
  explicit LinearRandom(std::function<uint32_t()> seed_source)
      : seed_source_(std::move(seed_source)) {}

  void Randomize() override;
  [[nodiscard]] int Random(int range) override;

 private:
  std::function<uint32_t()> seed_source_;
  uint32_t state_ = 0;
};

// The generator seeded from the PC's clock: the BIOS tick count, so every
// run on the real clock differs and every run on the virtual clock repeats.
[[nodiscard]] LinearRandom ClockSeededRandom(TimerServices& timers);

}  // namespace vantorel::vlu
