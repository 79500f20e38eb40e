// The tick counter at 0040:006Ch on the virtual and the real clock, and the
// machine's rule for a program that waits by polling it.
#include "platform/pc/timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/real_clock.hpp"

namespace vantorel::vpc {
namespace {

uint32_t Ticks(HeadlessPc& pc) {
  return pc.pc().memory().Read32(bda::kTickCount);
}
uint8_t Midnight(HeadlessPc& pc) {
  return pc.pc().memory().Read8(bda::kMidnight);
}

void AdvanceToNextTick(HeadlessPc& pc) {
  const int64_t now = pc.clock().NowMicros();
  pc.clock().Advance(Timer::NextTickMicros(now) - now);
}

struct RateCase {
  int64_t micros;
  uint32_t ticks;
};

// 1,193,182 / 65,536 Hz: one tick every 54,925.39 microseconds.
constexpr RateCase kRate[] = {
    {54'925, 0},       {54'926, 1},        {1'000'000, 18},
    {10'000'000, 182}, {60'000'000, 1092}, {3'600'000'000, 65'543},
};

TEST(TickRate, CounterFollowsThePitRate) {
  for (const RateCase& c : kRate) {
    HeadlessPc pc;
    const uint32_t start = Ticks(pc);
    pc.clock().Advance(c.micros);
    EXPECT_EQ(Ticks(pc) - start, c.ticks) << c.micros << " us";
    EXPECT_EQ(Timer::TicksElapsed(c.micros), c.ticks) << c.micros << " us";
  }
}

TEST(TickRate, NextTickMicrosIsTheFirstMicrosecondOfTheNextTick) {
  EXPECT_EQ(Timer::NextTickMicros(0), 54'926);
  const int64_t kTimes[] = {0,       1,       54'925,        54'926,
                            109'850, 999'999, 3'600'000'007, 8'640'000'000'000};
  for (int64_t t : kTimes) {
    const int64_t next = Timer::NextTickMicros(t);
    EXPECT_GT(next, t);
    EXPECT_EQ(Timer::TicksElapsed(next), Timer::TicksElapsed(t) + 1) << t;
    EXPECT_EQ(Timer::TicksElapsed(next - 1), Timer::TicksElapsed(t)) << t;
  }
}

TEST(Midnight, CounterRestartsAfter1573039AndSetsTheRolloverByte) {
  HeadlessPc pc(StandardProfiles().front(), 1'573'038);
  EXPECT_EQ(Ticks(pc), 1'573'038u);
  AdvanceToNextTick(pc);
  EXPECT_EQ(Ticks(pc), 1'573'039u);
  EXPECT_EQ(Midnight(pc), 0);
  AdvanceToNextTick(pc);
  EXPECT_EQ(Ticks(pc), 0u);
  EXPECT_EQ(Midnight(pc), 1);
  AdvanceToNextTick(pc);
  EXPECT_EQ(Ticks(pc), 1u);
}

// The wait loop of a DOS program that counts n ticks on the BIOS counter and
// gives up at midnight, when the counter falls below the mark.
struct PollResult {
  uint32_t mark = 0;
  uint32_t last = 0;
  long reads = 0;
};

PollResult PollTicks(Memory& mem, uint32_t n) {
  PollResult r;
  r.mark = mem.Read32(bda::kTickCount) & 0xFFFFFF;
  uint32_t now = 0;
  do {
    now = mem.Read32(bda::kTickCount) & 0xFFFFFF;
    // A loop that never sees time move means the machine never slept.
    if (++r.reads > 1'000'000) break;
  } while (!(r.mark > now) && now - r.mark < n);
  r.last = now;
  return r;
}

TEST(Waiting, PollingTheTickCounterSleepsTickByTick) {
  HeadlessPc pc;  // the virtual clock starts at a tick boundary
  const PollResult r = PollTicks(pc.pc().memory(), 54);

  ASSERT_LE(r.reads, 1'000'000) << "the poll loop never saw a tick";
  EXPECT_EQ(r.last - r.mark, 54u);
  // Exactly 54 ticks of virtual time: the loop ends at the first microsecond of tick 54.
  EXPECT_EQ(Timer::TicksElapsed(pc.clock().NowMicros()), 54);
  EXPECT_EQ(pc.clock().NowMicros(), 2'965'972);
  // The machine slept through each tick instead of letting the loop spin:
  // a handful of reads a tick (its real time is measured by the benchmarks).
  EXPECT_LT(r.reads, 54 * 10);
}

TEST(Waiting, LoopStartedBeforeMidnightEndsWhenTheCounterRestarts) {
  HeadlessPc pc(StandardProfiles().front(), 1'573'038);
  const PollResult r = PollTicks(pc.pc().memory(), 54);
  ASSERT_LE(r.reads, 1'000'000);
  EXPECT_EQ(r.mark, 1'573'038u);
  EXPECT_EQ(r.last, 0u);
  EXPECT_EQ(Timer::TicksElapsed(pc.clock().NowMicros()), 2);
  EXPECT_EQ(Midnight(pc), 1);
}

// A poll answers with what stood when it was made: the read after which the
// machine slept still shows the old tick, the next read the new one.
TEST(Waiting, TheReadBeforeTheSleepAnswersTheOldTick) {
  HeadlessPc pc;
  Memory& mem = pc.pc().memory();
  const uint32_t mark = mem.Read32(bda::kTickCount);
  EXPECT_EQ(mem.Read32(bda::kTickCount), mark);
  EXPECT_EQ(pc.clock().NowMicros(), 0);  // one re-read is not yet a wait
  uint32_t value = mark;
  int reads = 0;
  while (pc.clock().NowMicros() == 0 && ++reads < 100) {
    value = mem.Read32(bda::kTickCount);
  }
  ASSERT_LT(reads, 100);
  EXPECT_EQ(value, mark);
  EXPECT_EQ(mem.Read32(bda::kTickCount), mark + 1);
}

uint32_t LocalTicksNow() {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(wall - std::chrono::system_clock::from_time_t(seconds)).count();
  const double since_midnight =
      local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  return static_cast<uint32_t>(since_midnight * 1193182.0 / 65536.0) % Timer::kTicksPerDay;
}

TEST(RealClock, StartsFromTheLocalTimeOfDay) {
  const uint32_t expected = LocalTicksNow();
  RealClock clock;
  const uint32_t got = clock.TicksAtStart();
  ASSERT_LT(got, Timer::kTicksPerDay);
  // Within a couple of ticks either way, across the day's wrap.
  const uint32_t ahead = (got + Timer::kTicksPerDay - expected) % Timer::kTicksPerDay;
  const uint32_t behind = (expected + Timer::kTicksPerDay - got) % Timer::kTicksPerDay;
  EXPECT_TRUE(ahead <= 2 || behind <= 2) << "got " << got << ", local time gives " << expected;
}

}  // namespace
}  // namespace vantorel::vpc
