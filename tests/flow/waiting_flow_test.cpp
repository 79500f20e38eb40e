// Programs that wait the way DOS programs do, by polling, on the virtual clock.
#include <gtest/gtest.h>

#include "platform/headless/headless_pc.hpp"
#include "support/bios_ticks.hpp"

namespace vantorel::vpc {
namespace {

TEST(WaitingFlow, AnimationThatPollsTheKeyboardEveryFrameDrawsOneFramePerTick) {
  // A title-screen style loop: draw a frame, wait one tick, stop at a key.
  HeadlessPc pc;
  pc.Type(KeyScript().Pause(1000).Key("Esc"));
  Pc& m = pc.pc();
  Console& console = pc.runtime().console();
  const uint32_t start = test::BiosTicks(m);
  int frames = 0;
  while (!console.KeyPressed()) {
    const uint32_t mark = test::BiosTicks(m);
    while (test::BiosTicks(m) - mark < 1) {
    }
    ++frames;
  }
  EXPECT_EQ(console.ReadKey(), 27);
  // The key came after one second, about 18.2 ticks, and no tick was lost to
  // the keyboard polls in between.
  EXPECT_EQ(static_cast<uint32_t>(frames), test::BiosTicks(m) - start);
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 19);
}

TEST(WaitingFlow, KeysTypedWhileTheProgramIsBusyWaitForItsNextPoll) {
  // A flush of the type-ahead never swallows the key the script gives next:
  // scripted keys arrive only while the program waits.
  HeadlessPc pc;
  pc.Type("a b c");
  Console& con = pc.runtime().console();
  std::string got;
  for (int i = 0; i < 3; ++i) {
    got += static_cast<char>(con.ReadKey());
    while (con.KeyPressed()) con.ReadKey();
  }
  EXPECT_EQ(got, "abc");
}

TEST(WaitingFlow, AProgramWaitsForAKeyWithoutWakingAndOneWatchingTheClockWakesEveryTick) {
  struct Case {
    const char* what;
    bool reads_the_clock;
    uint64_t min_sleeps, max_sleeps;
  };
  // Ten seconds are about 182 ticks.
  const Case cases[] = {
      {"a wait for a key", false, 1, 3},
      {"a wait for a key that also watches the tick counter", true, 180, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    pc.Type(KeyScript().Pause(10'000).Key("Esc"));
    Pc& m = pc.pc();
    Console& console = pc.runtime().console();
    const uint32_t start = test::BiosTicks(m);
    while (!console.KeyPressed()) {
      if (c.reads_the_clock) static_cast<void>(test::BiosTicks(m));
    }
    EXPECT_EQ(console.ReadKey(), 27);
    EXPECT_GE(pc.clock().Sleeps(), c.min_sleeps);
    EXPECT_LE(pc.clock().Sleeps(), c.max_sleeps);
    // Whoever reads the counter afterwards finds the ten seconds on it.
    EXPECT_GE(test::BiosTicks(m) - start, 182u);
  }
}

TEST(WaitingFlow, ProgramWaitingForAKeyThatNeverComesIsStopped) {
  HeadlessPc pc;
  pc.clock().SetIdleLimit(5'000'000);
  EXPECT_THROW(pc.runtime().console().ReadKey(), ScriptExhausted);
  EXPECT_GE(pc.clock().NowMicros(), 5'000'000);
}

}  // namespace
}  // namespace vantorel::vpc
