// Prompts and the keyboard unit: Y/N answers, a key from a set, the beep and
// the key-release hook on the keyboard interrupt.
#include "shell/keyboard_services.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "shell/keyboard_unit.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint32_t kBellHz = 896;  // the BIOS teletype bell

int TonesOf(vpc::HeadlessPc& pc, uint32_t hz) {
  int n = 0;
  for (const vpc::Tone& t : pc.Tones()) n += t.frequency_hz == hz;
  return n;
}

TEST(KeyboardServices, AskYesNoBeepsOnceForEachOtherKeyAndAnswersInCapitals) {
  struct Case {
    const char* keys;
    uint8_t answer;
    int beeps;
  };
  const Case cases[] = {
      {"y", 'Y', 0}, {"N", 'N', 0}, {"F1 ~200 y", 'Y', 1}, {"x ~200 Left ~200 n", 'N', 2}};
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    KeyboardServices keys(pc.runtime());
    pc.Type(c.keys);
    EXPECT_EQ(keys.AskYesNo(), c.answer) << c.keys;
    EXPECT_EQ(TonesOf(pc, 880), c.beeps) << c.keys;
    EXPECT_EQ(static_cast<int>(pc.Tones().size()), c.beeps) << c.keys;
  }
}

TEST(KeyboardServices, ReadKeyFromSetRingsForEachCodeOutsideTheSet) {
  struct Case {
    const char* keys;
    uint8_t answer;
    int bells;
  };
  // F7 comes as 0 (one bell) and then its scan code 41h, which is 'A'.
  const Case cases[] = {{"F7", 'A', 1}, {"b", 'B', 0}, {"x Esc", 27, 1}, {"Enter a", 'A', 1}};
  const KeySet allowed = MakeKeySet({27, 'A', 'B'});
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    KeyboardServices keys(pc.runtime());
    pc.Type(c.keys);
    EXPECT_EQ(keys.ReadKeyFromSet(allowed), c.answer) << c.keys;
    EXPECT_EQ(TonesOf(pc, kBellHz), c.bells) << c.keys;
    EXPECT_EQ(TonesOf(pc, 880), 0);
  }
}

TEST(KeyboardServices, ReadKeyFromSetThrowsAwayKeysTypedBeforeItAsks) {
  vpc::HeadlessPc pc;
  KeyboardServices keys(pc.runtime());
  pc.Type("x b");
  // Let both keys reach the BIOS buffer before the question.
  pc.runtime().console().Delay(10);
  ASSERT_TRUE(pc.runtime().console().KeyPressed());
  pc.Type("a");
  EXPECT_EQ(keys.ReadKeyFromSet(MakeKeySet({'A', 'B'})), 'A');
  EXPECT_EQ(TonesOf(pc, kBellHz), 0);
}

TEST(KeyboardServices, KeyWaitingLeavesTheKeyForTheNextRead) {
  vpc::HeadlessPc pc;
  KeyboardServices keys(pc.runtime());
  EXPECT_FALSE(keys.KeyWaiting());
  pc.Type("q");
  pc.runtime().console().Delay(10);
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(pc.runtime().console().ReadKey(), 'q');
  EXPECT_FALSE(keys.KeyWaiting());
}

TEST(KeyboardServices, BeepIs880HzFor110Milliseconds) {
  vpc::HeadlessPc pc;
  KeyboardServices(pc.runtime()).Beep();
  ASSERT_EQ(pc.Tones().size(), 1u);
  EXPECT_EQ(pc.Tones()[0].frequency_hz, 880u);
  EXPECT_EQ(pc.Tones()[0].length_micros, 110000);
  EXPECT_FALSE(pc.pc().speaker().Sounding());
}

TEST(KeyboardUnit, KeyReleasedIsTrueOnceAfterARelease) {
  vpc::HeadlessPc pc;
  vpc::Runtime& m = pc.runtime();
  KeyboardUnit unit(m);
  m.console().check_break = false;
  unit.Start();
  EXPECT_TRUE(m.console().check_break);
  EXPECT_FALSE(unit.KeyReleased());

  pc.Type("q");
  // The hook chains on: the key still reaches the buffer.
  EXPECT_EQ(m.console().ReadKey(), 'q');
  EXPECT_TRUE(unit.KeyReleased());
  EXPECT_FALSE(unit.KeyReleased());
  EXPECT_TRUE(m.pc().cpu().InterruptsEnabled());
}

TEST(KeyboardUnit, OnlyBreakCodesAreReleases) {
  struct Case {
    const char* what;
    std::vector<vpc::KeyEvent> events;
    bool released;
  };
  const Case cases[] = {
      // A grey arrow's make is E0h 4Dh: the prefix has bit 7 set but is no release.
      {"grey Right down", {{0x4D, true, false}}, false},
      {"grey Right down twice", {{0x4D, true, false}, {0x4D, true, false}}, false},
      {"grey Right up", {{0x4D, true, true}}, true},
      {"keypad Right down", {{0x4D, false, false}}, false},
      {"keypad Right up", {{0x4D, false, true}}, true},
      {"left Shift up", {{0x2A, false, false}, {0x2A, false, true}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vpc::HeadlessPc pc;
    KeyboardUnit unit(pc.runtime());
    unit.Start();
    pc.Type(vpc::KeyScript().Events(c.events, c.what));
    pc.runtime().console().Delay(10);
    EXPECT_EQ(unit.KeyReleased(), c.released);
  }
}

TEST(KeyboardUnit, KeyboardAnswersAreNoReleases) {
  vpc::HeadlessPc pc;
  KeyboardUnit unit(pc.runtime());
  unit.Start();
  // Set LEDs and its data byte, and an echo: the keyboard answers FAh, FAh, EEh.
  for (const uint8_t command : {0xED, 0x02, 0xEE}) pc.pc().Out(0x60, command);
  EXPECT_EQ(pc.pc().keyboard().DataPort(), 0xEE);
  EXPECT_FALSE(unit.KeyReleased());
}

TEST(KeyboardUnit, ExitChainGivesTheKeyboardInterruptBackAndRunsTheHandlerBefore) {
  vpc::HeadlessPc pc;
  vpc::Runtime& m = pc.runtime();
  bool earlier_ran = false;
  m.exit_proc() = [&earlier_ran] { earlier_ran = true; };
  KeyboardUnit unit(m);
  unit.Start();
  m.RunExitChain();
  EXPECT_TRUE(earlier_ran);

  // With the old handler back, releases are no longer noticed, and keys still arrive.
  pc.Type("w");
  EXPECT_EQ(m.console().ReadKey(), 'w');
  m.console().Delay(10);
  EXPECT_FALSE(unit.KeyReleased());
}

}  // namespace
}  // namespace vantorel::vlu
