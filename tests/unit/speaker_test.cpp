// The speaker's tone log, fed by the program's tones and the BIOS bell.
#include "platform/pc/speaker.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_pc.hpp"

namespace vantorel::vpc {
namespace {

TEST(Speaker, LogsEachToneWithFrequencyAndLength) {
  Speaker s;
  std::vector<uint32_t> started;
  s.SetListener([&](const Tone& t) { started.push_back(t.frequency_hz); });
  s.On(880, 1'000);
  EXPECT_TRUE(s.Sounding());
  s.On(880, 5'000);                             // the same tone again is no new tone
  s.On(660, 101'000);                           // a new frequency ends the first tone
  EXPECT_EQ(s.Log().back().length_micros, -1);  // still sounding
  s.Off(351'000);
  s.Off(400'000);  // off when already off changes nothing
  EXPECT_FALSE(s.Sounding());

  ASSERT_EQ(s.Log().size(), 2u);
  EXPECT_EQ(s.Log()[0].frequency_hz, 880u);
  EXPECT_EQ(s.Log()[0].start_micros, 1'000);
  EXPECT_EQ(s.Log()[0].length_micros, 100'000);
  EXPECT_EQ(s.Log()[1].frequency_hz, 660u);
  EXPECT_EQ(s.Log()[1].start_micros, 101'000);
  EXPECT_EQ(s.Log()[1].length_micros, 250'000);
  EXPECT_EQ(started, (std::vector<uint32_t>{880, 660}));
}

// Sound, Delay and NoSound on the virtual clock give exact lengths.
TEST(Speaker, ConsoleToneLastsItsDelayInVirtualTime) {
  HeadlessPc pc;
  Console& con = pc.runtime().console();
  con.Sound(880);
  con.Delay(150);
  con.NoSound();
  con.Delay(20);
  con.Sound(660);
  con.Delay(300);
  con.NoSound();
  ASSERT_EQ(pc.Tones().size(), 2u);
  EXPECT_EQ(pc.Tones()[0].frequency_hz, 880u);
  EXPECT_EQ(pc.Tones()[0].length_micros, 150'000);
  EXPECT_EQ(pc.Tones()[1].frequency_hz, 660u);
  EXPECT_EQ(pc.Tones()[1].start_micros, 170'000);
  EXPECT_EQ(pc.Tones()[1].length_micros, 300'000);
}

// The teletype BEL sounds the bell and leaves screen and cursor alone.
TEST(Speaker, TeletypeBellRingsAndWritesNothing) {
  HeadlessPc pc;
  Pc& m = pc.pc();
  Registers r;
  r.ax = 0x0200;
  r.dx = 0x0A14;  // row 10, column 20
  m.Int(0x10, r);
  const std::vector<std::string> before = pc.ScreenLines();

  r = Registers{};
  r.ax = 0x0E07;
  m.Int(0x10, r);

  ASSERT_EQ(pc.Tones().size(), 1u);
  EXPECT_EQ(pc.Tones()[0].frequency_hz, 896u);  // timer divisor 533h
  EXPECT_GT(pc.Tones()[0].length_micros, 0);
  EXPECT_FALSE(m.speaker().Sounding());
  EXPECT_EQ(pc.ScreenLines(), before);
  EXPECT_EQ(pc.Cursor().row, 10);
  EXPECT_EQ(pc.Cursor().column, 20);
}

}  // namespace
}  // namespace vantorel::vpc
