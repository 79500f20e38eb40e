// Moving the current window with the arrow keys: the step that grows while a
// key is held, the release that brings it back to one cell, the help window
// for other keys, and a wait that sleeps in the machine.
#include "menus/window_mover.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/key_script.hpp"
#include "screen/frame_styles.hpp"
#include "support/menu_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::GreyKeyDown;
using test::GreyKeyUp;
using test::MenuFixture;
using test::WindowFixture;

constexpr uint8_t kUpScan = 0x48;
constexpr uint8_t kDownScan = 0x50;
constexpr uint8_t kLeftScan = 0x4B;
constexpr uint8_t kRightScan = 0x4D;

// The PC keyboard's delivered typematic setting: the first repeat after
// 500 ms, then 10.9 a second.
constexpr int64_t kTypematicDelayMs = 500;
constexpr int64_t kRepeatMs = 92;

// The window being moved: 5 rows by 12 columns.
constexpr uint8_t kHeight = 5, kWidth = 12;

void OpenMovedWindow(WindowFixture& f, uint8_t top, uint8_t left) {
  ASSERT_TRUE(f.stack.OpenWindow(top, left, kHeight, kWidth, 0x1E, 0x1F, 4, 3));
}

// A key held down: its press, then `repeats` more make codes at the repeat
// rate, without a release.
void Hold(vpc::KeyScript& script, uint8_t scan, int repeats) {
  script.Events(GreyKeyDown(scan), "held down");
  for (int i = 0; i < repeats; ++i) {
    script.Pause(i == 0 ? kTypematicDelayMs : kRepeatMs).Events(GreyKeyDown(scan), "repeat");
  }
}

struct Place {
  int top, left;
  friend bool operator==(const Place&, const Place&) = default;
};

std::string PlaceText(const Place& p) {
  return '(' + std::to_string(p.top) + ", " + std::to_string(p.left) + ")";
}

// Where the current window stands each time a scripted input is about to
// arrive, that is after the program has handled the one before.
class PlaceRecorder {
 public:
  explicit PlaceRecorder(MenuFixture& f) {
    f.pc.clock().SetBeforeInput([this, &f](vpc::Pc&) {
      const WindowRecord& w = f.stack.CurrentWindow();
      places_.push_back({w.Top, w.Left});
      if (w.Bottom > f.Rows() || w.Right > f.Cols() || w.Top < 1 || w.Left < 1) off_screen_ = true;
    });
  }
  const std::vector<Place>& places() const { return places_; }
  bool off_screen() const { return off_screen_; }

 private:
  std::vector<Place> places_;
  bool off_screen_ = false;
};

TEST(WindowMover, HeldArrowMovesFartherWithEachRepeatUntilItIsLetGo) {
  struct Case {
    const char* what;
    uint8_t scan;
    Place start;
    std::vector<Place> after_each_repeat;  // the press and its repeats
    uint8_t opposite;                      // pressed once after the release
  };
  const Case cases[] = {
      {"right",
       kRightScan,
       {10, 2},
       {{10, 3}, {10, 6}, {10, 11}, {10, 18}, {10, 26}, {10, 35}},
       kLeftScan},
      {"left",
       kLeftScan,
       {10, 69},
       {{10, 68}, {10, 65}, {10, 60}, {10, 53}, {10, 45}, {10, 36}},
       kRightScan},
      // Steps 1, 3, 5, 7, then 8 would pass the bottom row: the window stops there.
      {"down",
       kDownScan,
       {2, 30},
       {{3, 30}, {6, 30}, {11, 30}, {18, 30}, {21, 30}, {21, 30}},
       kUpScan},
      {"up",
       kUpScan,
       {21, 30},
       {{20, 30}, {17, 30}, {12, 30}, {5, 30}, {1, 30}, {1, 30}},
       kDownScan},
      // Steps 1, 3, 5 … 15: from column 56 on, the right edge holds the window.
      {"right to the edge",
       kRightScan,
       {10, 2},
       {{10, 3},
        {10, 6},
        {10, 11},
        {10, 18},
        {10, 26},
        {10, 35},
        {10, 45},
        {10, 56},
        {10, 68},
        {10, 69},
        {10, 69},
        {10, 69}},
       kLeftScan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture f;
    OpenMovedWindow(f, static_cast<uint8_t>(c.start.top), static_cast<uint8_t>(c.start.left));
    vpc::KeyScript script;
    Hold(script, c.scan, static_cast<int>(c.after_each_repeat.size()) - 1);
    script.Pause(kRepeatMs).Events(GreyKeyUp(c.scan), "let go");
    script.Pause(300)
        .Events(GreyKeyDown(c.opposite), "pressed")
        .Events(GreyKeyUp(c.opposite), "up");
    script.Pause(300).Key("Enter");
    f.pc.Type(std::move(script));
    PlaceRecorder recorder(f);

    uint8_t top = 0, left = 0;
    f.mover.MoveWindowByKeys(top, left);

    // Before the first key, after each make code, after the release (no
    // move), after the one press in the other direction (one cell), after its release.
    std::vector<Place> want = {c.start};
    want.insert(want.end(), c.after_each_repeat.begin(), c.after_each_repeat.end());
    Place last = c.after_each_repeat.back();
    want.push_back(last);
    if (c.opposite == kLeftScan) --last.left;
    if (c.opposite == kRightScan) ++last.left;
    if (c.opposite == kUpScan) --last.top;
    if (c.opposite == kDownScan) ++last.top;
    want.push_back(last);
    want.push_back(last);
    ASSERT_EQ(recorder.places().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(recorder.places()[i], want[i])
          << i << ": " << PlaceText(recorder.places()[i]) << " not " << PlaceText(want[i]);
    }
    EXPECT_FALSE(recorder.off_screen());
    EXPECT_EQ((Place{top, left}), last);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
    EXPECT_EQ(f.Bells(), 0);
  }
}

TEST(WindowMover, SeparatePressesMoveOneCellEach) {
  struct Case {
    const char* keys;
    Place end;
  };
  const Case cases[] = {
      {"Enter", {10, 30}},
      {"Esc", {10, 30}},
      {"Up Enter", {9, 30}},
      {"Down Down Esc", {12, 30}},
      {"Left Left Left Enter", {10, 27}},
      {"Right Up Right Enter", {9, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture f;
    OpenMovedWindow(f, 10, 30);
    f.pc.Type(c.keys);
    uint8_t top = 0, left = 0;
    f.mover.MoveWindowByKeys(top, left);
    EXPECT_EQ((Place{top, left}), c.end);
    EXPECT_EQ(f.stack.CurrentWindow().Top, c.end.top);
    EXPECT_EQ(f.stack.CurrentWindow().Left, c.end.left);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(WindowMover, KeysAndReleasesFromBeforeTheMovingDoNotUpsetTheSteps) {
  MenuFixture f;
  OpenMovedWindow(f, 10, 2);
  // A key typed and let go before the moving starts leaves the release flag
  // set, and the press of the arrow is already waiting when it starts.
  vpc::KeyScript script;
  script.Key("q");
  Hold(script, kRightScan, 2);
  script.Pause(kRepeatMs).Key("Enter");
  f.pc.Type(std::move(script));
  vpc::Console& console = f.pc.runtime().console();
  ASSERT_EQ(console.ReadKey(), 'q');
  console.Delay(10);
  ASSERT_TRUE(console.KeyPressed());
  PlaceRecorder recorder(f);

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);
  // After the press and each of its two repeats: 1, 3, 5 cells.
  EXPECT_EQ(recorder.places(), (std::vector<Place>{{10, 3}, {10, 6}, {10, 11}}));
  EXPECT_EQ(left, 11);
}

TEST(WindowMover, StepIsAByteThatWrapsAfter255) {
  MenuFixture f;
  OpenMovedWindow(f, 10, 69);  // against the right edge: the held Right moves nothing
  // Repeat n moves 1, 3, 5, 7, then n + 3; repeat 252 has step 255, repeat
  // 253 wraps to 1, repeat 254 moves 3.
  vpc::KeyScript script;
  script.Events(GreyKeyDown(kRightScan), "down");
  for (int i = 2; i <= 252; ++i) script.Pause(33).Events(GreyKeyDown(kRightScan), "repeat");
  script.Pause(33).Events(GreyKeyDown(kLeftScan), "repeat 253");
  script.Pause(33).Events(GreyKeyDown(kLeftScan), "repeat 254");
  script.Pause(33).Events(GreyKeyUp(kLeftScan), "up");
  script.Pause(300).Key("Enter");
  f.pc.Type(std::move(script));
  PlaceRecorder recorder(f);

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);
  const std::vector<Place>& places = recorder.places();
  ASSERT_EQ(places.size(), 256u);
  EXPECT_EQ(places[252], (Place{10, 69}));  // after repeat 252
  EXPECT_EQ(places[253], (Place{10, 68}));  // after repeat 253: one cell
  EXPECT_EQ(places[254], (Place{10, 65}));  // after repeat 254: three cells
  EXPECT_EQ(left, 65);
}

TEST(WindowMover, ConsoleCursorKeepsItsPlaceInsideTheMovedWindow) {
  MenuFixture f;
  OpenMovedWindow(f, 2, 2);
  vpc::Console& console = f.pc.runtime().console();
  console.Write("ab");
  ASSERT_EQ(console.WhereX(), 3);
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Right Down Enter");

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);

  EXPECT_EQ((Place{top, left}), (Place{3, 3}));
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 1);
  EXPECT_EQ(f.CursorPos(), std::make_pair(4, 6));
  // While moving, the cursor stands at the window's inside top-left (0-based here).
  const vpc::ScreenShot& first = f.pc.ShotsBeforeKeys().at(0);
  EXPECT_EQ(first.cursor.row, 2);
  EXPECT_EQ(first.cursor.column, 2);
}

// The help window's place and look, and the screen under it, in one shot.
void ExpectHelpWindow(const vpc::ScreenShot& shot) {
  constexpr int kTop = WindowMover::kHelpTop, kLeft = WindowMover::kHelpLeft;
  constexpr int kBottom = kTop + WindowMover::kHelpHeight - 1;
  constexpr int kRight = kLeft + WindowMover::kHelpWidth - 1;
  static_assert(kBottom == 15 && kRight == 56);
  const FrameChars& frame = kFrameTable[kDoubleTopSingleSideFrame - 1];
  EXPECT_EQ(shot.CharAt(kTop, kLeft), frame.top_left);
  EXPECT_EQ(shot.CharAt(kTop, kRight), frame.top_right);
  EXPECT_EQ(shot.CharAt(kBottom, kLeft), frame.bottom_left);
  EXPECT_EQ(shot.CharAt(kBottom, kRight), frame.bottom_right);
  for (int r = kTop; r <= kBottom; ++r) {
    for (int c = kLeft; c <= kRight; ++c) ASSERT_EQ(shot.AttrAt(r, c), 0x60) << r << "," << c;
  }
  EXPECT_EQ(shot.Text(12, 24, 32), "  Use Cursor Keys to reposition ");
  EXPECT_EQ(shot.Text(13, 24, 32), "the window.  Press [ENTER] or   ");
  EXPECT_EQ(shot.Text(14, 24, 32), "Esc key when finished.          ");
  // Just outside it, the screen as it was.
  EXPECT_EQ(shot.CharAt(kTop - 1, kLeft), WindowFixture::PatternChar(kTop - 1, kLeft));
  EXPECT_EQ(shot.CharAt(kTop, kRight + 1), WindowFixture::PatternChar(kTop, kRight + 1));
  EXPECT_EQ(shot.CharAt(kBottom + 1, kRight), WindowFixture::PatternChar(kBottom + 1, kRight));
  EXPECT_EQ(shot.CharAt(kBottom, kLeft - 1), WindowFixture::PatternChar(kBottom, kLeft - 1));
}

TEST(WindowMover, LetterShowsTheHelpWindowAndEnterThereLetsTheMovingGoOn) {
  MenuFixture f;
  OpenMovedWindow(f, 2, 2);
  const vpc::ScreenShot before = f.pc.Shot();
  f.pc.ShootBeforeEachKey();
  f.pc.Type("x Enter Right Enter");

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);

  const auto& shots = f.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 4u);
  ExpectHelpWindow(shots[1]);
  EXPECT_EQ(f.Bells(), 1);
  // Enter closed the help window: the screen is back, the window unmoved.
  EXPECT_EQ(shots[2].cells, before.cells);
  // The moving went on; the second Enter ended it.
  EXPECT_EQ((Place{top, left}), (Place{2, 3}));
  EXPECT_EQ(f.stack.WindowCount(), 1);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

TEST(WindowMover, KeysInsideTheHelpWindow) {
  struct Case {
    const char* keys;
    Place end;
    int bells;
  };
  const Case cases[] = {
      {"x Enter Right Enter", {2, 3}, 1},
      {"x Esc Right Esc", {2, 3}, 1},
      // An arrow closes the help window without moving anything.
      {"x Down Enter", {2, 2}, 1},
      {"x Right Right Enter", {2, 3}, 1},
      // Other keys there are ignored.
      {"x q F1 Home Enter Enter", {2, 2}, 1},
      // Extended keys other than the arrows show the help window too.
      {"F1 Enter Enter", {2, 2}, 1},
      {"Home Esc Down Esc", {3, 2}, 1},
      {"x Enter ~200 Tab Enter Enter", {2, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture f;
    OpenMovedWindow(f, 2, 2);
    f.pc.Type(c.keys);
    uint8_t top = 0, left = 0;
    f.mover.MoveWindowByKeys(top, left);
    EXPECT_EQ((Place{top, left}), c.end) << PlaceText({top, left});
    EXPECT_EQ(f.Bells(), c.bells);
    EXPECT_EQ(f.stack.WindowCount(), 1);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(WindowMover, ShowMoveHelpAnswersTheArrowOrZero) {
  struct Case {
    const char* keys;
    uint8_t answer;
  };
  const Case cases[] = {{"Enter", 0},        {"Esc", 0},          {"Up", kUpScan},
                        {"Down", kDownScan}, {"Left", kLeftScan}, {"Right", kRightScan},
                        {"h F1 Enter", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture f;
    const vpc::ScreenShot before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
    f.pc.Type(c.keys);
    EXPECT_EQ(f.mover.ShowMoveHelp(), c.answer);
    ExpectHelpWindow(f.pc.ShotsBeforeKeys().at(0));
    EXPECT_EQ(f.pc.Shot().cells, before.cells);
    EXPECT_EQ(f.stack.WindowCount(), 0);
  }
}

TEST(WindowMover, RefusedHelpWindowCountsAsEnter) {
  MenuFixture f;
  for (int i = 1; i < WindowStack::kMaxWindows; ++i) {
    ASSERT_TRUE(f.stack.OpenWindow(static_cast<uint8_t>(14 + i), 40, 3, 10, 0x1E, 0x1F, 4, 0));
  }
  OpenMovedWindow(f, 2, 2);
  ASSERT_EQ(f.stack.WindowCount(), WindowStack::kMaxWindows);
  // x: the stack's "Too many Windows!" box, taken away by Enter; the moving
  // goes on, Right moves the window, Enter ends. (The pause keeps Right from
  // arriving during the box's tone, where it would wait as a repeat.)
  f.pc.Type("x Enter ~300 Right Enter");

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);
  EXPECT_EQ((Place{top, left}), (Place{2, 3}));
  EXPECT_EQ(f.TonesOf(WindowErrorBox::kToneHz), 1);
  EXPECT_EQ(f.Bells(), 0);
  EXPECT_EQ(f.stack.WindowCount(), WindowStack::kMaxWindows);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

TEST(WindowMover, WaitingForAKeySleepsInTheMachine) {
  MenuFixture f;
  OpenMovedWindow(f, 10, 30);
  // Counts the program's looks at the keyboard, and stops a wait that never sleeps.
  vpc::InterruptTable& table = f.pc.pc().interrupts();
  const vpc::InterruptHandler bios = table.Get(0x16);
  int looks = 0;
  table.Set(0x16, [&](vpc::Registers& regs) {
    if (regs.ah() == 0x01 && ++looks > 100'000) throw std::runtime_error("the wait spins");
    bios(regs);
  });
  f.pc.Type(vpc::KeyScript().Pause(5000).Key("Enter"));
  const int64_t start = f.pc.clock().NowMicros();

  uint8_t top = 0, left = 0;
  f.mover.MoveWindowByKeys(top, left);

  EXPECT_GE(f.pc.clock().NowMicros() - start, 5'000'000);
  // Five seconds are 91 ticks; the machine sleeps to the next tick after a
  // few empty looks.
  EXPECT_LT(looks, 91 * 6);
}

}  // namespace
}  // namespace vantorel::vlu
