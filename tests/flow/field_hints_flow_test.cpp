// The field hints on the virtual clock: blinking checkmarks and title, the
// box flashing a second on and a second off until a key, and the screen as
// it was afterwards; and the pause they are timed with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/field_hints.hpp"
#include "screen/screen.hpp"
#include "shell/timer_services.hpp"
#include "shell/wait_seconds.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

constexpr int64_t kTickMicros = 54'925;

// Page 3, CUST, with fields at (5, 20), at (6, 7) with the flag on its row
// byte, and at (10, 30), which the box covers. The title cells show "xxxx"
// in four colours, the second already blinking; the cursor is on row 3.
struct HintsFixture : PagesFixture {
  HintsFixture() {
    SetPage(3, "CUST", {{2, 5, 20}, {5, 128 + 6, 7}, {12, 10, 30}});
    pages().CurrentPage = 3;
    pages().CurrentField = 5;
    Screen& screen = services().screen;
    const uint8_t title_attrs[] = {0x1E, 0x9E, 0x70, 0x07};
    for (int i = 0; i < 4; ++i) {
      screen.WriteText(1, static_cast<uint8_t>(76 + i), title_attrs[i], "x");
    }
    screen.cursor().SetPos(3, 1);
  }

  // Runs the hints with a key `key_after_ms` from now; the screen just
  // before the key came.
  vpc::ScreenShot ShowWithKeyAfter(int64_t key_after_ms) {
    pc.ShootBeforeEachKey();
    pc.Type(vpc::KeyScript().Pause(key_after_ms).Key("Space"));
    started = pc.clock().NowMicros();
    ShowFieldHints(services(), pages());
    ended = pc.clock().NowMicros();
    EXPECT_TRUE(pc.clock().ScriptDone());
    EXPECT_EQ(pc.ShotsBeforeKeys().size(), 1u);
    return pc.ShotsBeforeKeys().empty() ? pc.Shot() : pc.ShotsBeforeKeys().back();
  }

  int64_t started = 0;
  int64_t ended = 0;
};

bool BoxShown(const vpc::ScreenShot& shot) {
  return test::Shows(shot, "Help is available at blinking checkmarks.") &&
         test::Shows(shot, "Four character page title is blinking.") &&
         test::Shows(shot, "Press any key to continue.") &&
         test::Shows(shot, MessageBox::kProductLine);
}

TEST(FieldHints, ChecksAndTitleBlinkInTheirCellsColoursAndEverythingComesBack) {
  HintsFixture f;
  const std::vector<uint8_t> before = f.ScreenCells();
  const vpc::ScreenShot page = f.pc.Shot();

  const vpc::ScreenShot shown = f.ShowWithKeyAfter(500);

  // The stored title over the title cells, every one blinking.
  EXPECT_EQ(shown.Text(1, 76, 4), "CUST");
  const uint8_t blinking[] = {0x9E, 0x9E, 0xF0, 0x87};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.AttrAt(1, 76 + i), blinking[i]) << i;
  // A checkmark at each field's cell, blinking in that cell's colours.
  for (const auto& [row, col] : {std::pair{5, 20}, std::pair{6, 7}}) {
    SCOPED_TRACE(::testing::Message() << row << "," << col);
    EXPECT_EQ(shown.CharAt(row, col), kCheckmark);
    EXPECT_EQ(shown.AttrAt(row, col), page.AttrAt(row, col) | 0x80);
  }
  // Nothing else changed but the box's rows.
  for (int row = 14; row <= 25; ++row) EXPECT_EQ(shown.Row(row), page.Row(row)) << row;
  EXPECT_TRUE(BoxShown(shown));
  EXPECT_NE(shown.CharAt(10, 30), kCheckmark) << "the box covers field 12";

  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_EQ(f.pages().CurrentField, 21);
  EXPECT_EQ(f.Beeps(), 1);
  EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty());
}

TEST(FieldHints, TheBoxIsShownASecondAndHiddenASecondUntilAKey) {
  struct Case {
    int64_t key_after_ms;
    bool box_shown;
  };
  const Case cases[] = {{500, true}, {1500, false}, {2500, true}, {3500, false}, {6500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_after_ms);
    HintsFixture f;
    const std::vector<uint8_t> before = f.ScreenCells();

    const vpc::ScreenShot shot = f.ShowWithKeyAfter(c.key_after_ms);

    EXPECT_EQ(BoxShown(shot), c.box_shown);
    // The checkmarks are there with or without the box.
    EXPECT_EQ(shot.CharAt(5, 20), kCheckmark);
    // Ended within the tick the key came in.
    const int64_t key_at = f.started + c.key_after_ms * 1000;
    EXPECT_GE(f.ended, key_at);
    EXPECT_LE(f.ended - key_at, kTickMicros);
    EXPECT_EQ(f.ScreenCells(), before);
    EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty());
  }
}

TEST(FieldHints, AKeyWaitingAtTheStartIsThrownAwayAndDoesNotEndTheDisplay) {
  HintsFixture f;
  f.pc.Type("x");
  f.pc.runtime().console().Delay(10);
  ASSERT_EQ(f.pc.pc().keyboard().BufferedWords().size(), 1u);
  const std::vector<uint8_t> before = f.ScreenCells();

  const vpc::ScreenShot shot = f.ShowWithKeyAfter(2500);

  EXPECT_TRUE(BoxShown(shot));
  EXPECT_GE(f.ended - f.started, 2'500'000);
  EXPECT_EQ(f.ScreenCells(), before);
}

TEST(FieldHints, APageWithoutFieldsOnlyBlinksItsTitle) {
  HintsFixture f;
  f.SetPage(3, "NONE");
  const vpc::ScreenShot page = f.pc.Shot();

  const vpc::ScreenShot shot = f.ShowWithKeyAfter(2500);

  EXPECT_TRUE(BoxShown(shot));
  EXPECT_EQ(shot.Text(1, 76, 4), "NONE");
  EXPECT_EQ(shot.AttrAt(1, 76), 0x9E);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (row == 1 && col >= 76) continue;
      if (shot.CharAt(row, col) != page.CharAt(row, col)) {
        EXPECT_NE(shot.CharAt(row, col), kCheckmark) << row << "," << col;
      }
    }
  }
  EXPECT_EQ(f.pages().CurrentField, 21);
  EXPECT_EQ(f.ScreenCells(), page.cells);
}

TEST(FieldHints, AFieldPlacedOffTheScreenGetsNoMarkAndNoMemoryPastTheScreenIsWritten) {
  HintsFixture f;
  // Row 40 on a 25-row screen, column 200, and a row of 0.
  f.SetPage(3, "CUST", {{1, 40, 10}, {2, 5, 200}, {3, 0, 12}, {4, 5, 20}});
  const uint32_t past_screen = f.pc.pc().video().ScreenLinear() + 4000;
  auto video_past_screen = [&] {
    const auto bytes = f.pc.pc().memory().Raw(past_screen, 0x8000 - 4000);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  const std::vector<uint8_t> past_before = video_past_screen();
  const std::vector<uint8_t> before = f.ScreenCells();

  const vpc::ScreenShot shot = f.ShowWithKeyAfter(500);

  EXPECT_EQ(shot.CharAt(5, 20), kCheckmark);
  EXPECT_EQ(video_past_screen(), past_before);
  EXPECT_EQ(f.ScreenCells(), before);
}

TEST(FieldHints, WithoutAPageImageBufferItOnlyBeeps) {
  HintsFixture f;
  f.run().PageImageBuffer = vpc::FarPtr{};
  const std::vector<uint8_t> before = f.ScreenCells();
  ShowFieldHints(f.services(), f.pages());
  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_EQ(f.Beeps(), 1);
  EXPECT_EQ(f.pages().CurrentField, 5);
}

TEST(FieldHints, BlinkingAttrSetsBitSevenAndKeepsTheColours) {
  PagesFixture f;
  const uint8_t attrs[] = {0x00, 0x07, 0x1E, 0x7F, 0x80, 0x9E, 0xFF};
  for (uint8_t attr : attrs) {
    f.services().screen.PaintRegion(7, 9, 1, 1, attr);
    EXPECT_EQ(BlinkingAttr(f.services().screen, 7, 9), attr | 0x80) << int{attr};
    EXPECT_EQ(f.pc.AttrAt(7, 9), attr) << "reading changes nothing";
  }
}

TEST(FieldHints, TheTerminalBlinksBitSevenOnEveryMachineProfile) {
  // The checkmarks rely on the adapter's blink mode, which every profile
  // starts in; the terminal front-end blinks the cells the mode says.
  for (const vpc::MachineProfile& profile : vpc::StandardProfiles()) {
    SCOPED_TRACE(profile.name);
    EXPECT_TRUE(profile.blink);
    vpc::HeadlessPc pc(profile);
    EXPECT_TRUE(pc.pc().video().BlinkEnabled());
  }
  EXPECT_TRUE(vpc::MachineProfile{}.blink);
}

TEST(WaitSecondsOrKey, EighteenTicksASecond) {
  struct Case {
    uint8_t seconds;
    uint32_t ticks;
  };
  const Case cases[] = {{0, 0}, {1, 18}, {3, 54}, {5, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.seconds});
    PagesFixture f;
    TimerServices& timers = f.services().timers;
    // Start part-way into a tick, as a caller does.
    f.pc.clock().Advance(20'000);
    const double start = timers.ReadTimerTicks();
    const int64_t started = f.pc.clock().NowMicros();
    WaitSecondsOrKey(f.services().timers, f.services().keys, c.seconds);
    EXPECT_EQ(timers.ReadTimerTicks() - start, c.ticks);
    EXPECT_LE(f.pc.clock().NowMicros() - started, c.ticks * kTickMicros);
    EXPECT_GT(f.pc.clock().NowMicros() - started, (c.ticks - 1.0) * kTickMicros);
  }
}

TEST(WaitSecondsOrKey, AKeyEndsItAtTheEndOfItsTickAndIsLeftWaiting) {
  PagesFixture f;
  TimerServices& timers = f.services().timers;
  f.pc.Type(vpc::KeyScript().Pause(1000).Key("a"));
  const double start = timers.ReadTimerTicks();
  WaitSecondsOrKey(f.services().timers, f.services().keys, 3);
  const int64_t key_at = 1'000'000;
  EXPECT_GE(f.pc.clock().NowMicros(), key_at);
  EXPECT_LE(f.pc.clock().NowMicros() - key_at, kTickMicros);
  EXPECT_LT(timers.ReadTimerTicks() - start, 54);
  ASSERT_TRUE(f.services().keys.KeyWaiting());
  EXPECT_EQ(f.pc.runtime().console().ReadKey(), 'a');
}

TEST(WaitSecondsOrKey, AKeyWaitingAlreadyEndsItAtOnce) {
  PagesFixture f;
  f.pc.Type("b");
  f.pc.runtime().console().Delay(10);
  const int64_t started = f.pc.clock().NowMicros();
  WaitSecondsOrKey(f.services().timers, f.services().keys, 3);
  EXPECT_EQ(f.pc.clock().NowMicros(), started);
  EXPECT_EQ(f.pc.runtime().console().ReadKey(), 'b');
}

}  // namespace
}  // namespace vantorel::vlu
