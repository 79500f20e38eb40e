#include "title/title_screen.hpp"

#include <cstdint>

#include "screen/colour_tables.hpp"
#include "screen/frame_styles.hpp"
#include "screen/screen.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"
#include "shell/timer_services.hpp"
#include "title/random_numbers.hpp"
#include "title/title_background.hpp"

namespace vantorel::vlu {
namespace {

// A box's top-left corner: columns 3..67 and rows 3..19, so that a box of
// 5 x 11 ends by row 23 and column 77.
constexpr int kBoxColumns = 65;
constexpr int kBoxRows = 17;
constexpr int kBoxOffset = 3;
// Foregrounds from the first fifteen (never white), backgrounds from the
// first seven (black to brown).
constexpr int kForegroundChoices = 15;
constexpr int kBackgroundChoices = 7;

// An attribute from two random positions in the colour tables, the
// foreground's drawn first.
uint8_t RandomAttribute(RandomNumbers& random) {
  const uint8_t fore =
      ForegroundColours[static_cast<size_t>(random.Random(kForegroundChoices) + 1)];
  const uint8_t back =
      BackgroundColours[static_cast<size_t>(random.Random(kBackgroundChoices) + 1)];
  return static_cast<uint8_t>(back + fore);
}

void DrawRandomBox(Screen& screen, RandomNumbers& random) {
  // One statement each: the numbers are drawn in this order.
  const auto column = static_cast<uint8_t>(random.Random(kBoxColumns) + kBoxOffset);
  const auto row = static_cast<uint8_t>(random.Random(kBoxRows) + kBoxOffset);
  const uint8_t text_attr = RandomAttribute(random);
  const uint8_t frame_attr = RandomAttribute(random);
  DrawBox(screen, row, column, kTitleBoxRows, kTitleBoxColumns, text_attr, frame_attr,
          kDoubleTopSingleSideFrame);
  for (int i = 1; i <= kTitleBoxRows - 2; ++i) {
    screen.WriteText(static_cast<uint8_t>(row + i), static_cast<uint8_t>(column + 1), kCharsOnly,
                     kTitleBoxText);
  }
}

}  // namespace

void TitleScreen(Services& services) {
  LinearRandom random = ClockSeededRandom(services.timers);
  TitleScreen(services, random);
}

void TitleScreen(Services& services, RandomNumbers& random, const TitleFrameListener& on_frame) {
  Screen& screen = services.screen;
  TimerServices& timers = services.timers;
  random.Randomize();
  const TitleAttributes attrs = DrawTitleBackground(screen);

  // Each frame waits for the tick after the one it started in, so the
  // animation runs at the timer's pace however long the drawing takes.
  int boxes = 0;
  do {
    ++boxes;
    timers.timer_mark = timers.ReadTimerTicks();
    DrawRandomBox(screen, random);
    if (on_frame) on_frame(TitlePhase::kBox, boxes);
    timers.WaitTicks(1);
  } while (boxes < kMaxTitleBoxes && !services.keys.KeyWaiting());

  // The part of the screen from row r to the row above the bottom bar moves
  // down one row, row r blank, each step starting a row lower. Each scroll
  // leaves the write position at the start of the row it blanked.
  const int rows = screen.state().ScreenRows;
  const auto width = static_cast<uint8_t>(screen.state().ScreenCols - 3);
  for (int r = 2; r <= rows - 8; ++r) {
    timers.timer_mark = timers.ReadTimerTicks();
    screen.ScrollRegionDown(static_cast<uint8_t>(r), 2, static_cast<uint8_t>(rows - r), width,
                            attrs.screen_attr);
    if (on_frame) on_frame(TitlePhase::kWipe, r - 1);
    timers.WaitTicks(1);
  }

  // The key that cut the boxes short, and any typed during the wipe, are
  // not meant for the command that follows.
  services.keys.FlushKeyboard();
}

}  // namespace vantorel::vlu
