/*
 * Moves text windows about a simulated PC screen and checks the cells, the window's record, the
 * buffer of covered cells, the cursor and the heap. Several tests work by comparison: one machine
 * opens a window and moves it, a second opens the same window straight at the place where the move
 * should end, and the two must agree. Others set the cursor or the heap size by hand, or count
 * accesses to video memory. The current record and its copy in the stack's slot have to change
 * together, and closing a moved window shows whether its buffer followed it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen/window_stack.hpp"
#include "support/window_fixture.hpp"
#include "support/window_stack_seam.hpp"

namespace vantorel::vlu {
namespace {

using test::WindowFixture;
using test::WindowStackSeam;

constexpr uint8_t kUp = WindowShifter::kUp;
constexpr uint8_t kDown = WindowShifter::kDown;
constexpr uint8_t kLeft = WindowShifter::kLeft;
constexpr uint8_t kRight = WindowShifter::kRight;

std::string DirName(uint8_t dir) {
  switch (dir) {
    case kUp:
      return "up";
    case kDown:
      return "down";
    case kLeft:
      return "left";
    case kRight:
      return "right";
    default:
      return "dir " + std::to_string(dir);
  }
}

bool Vertical(uint8_t dir) {
  return dir == kUp || dir == kDown;
}

// The window the move tests use, opened at (top, left), with text written
// through the console so that its image is not just blank.
void OpenTestWindow(WindowFixture& f, int top, int left) {
  // Five rows by twelve columns are built into the tables and sums of the tests below, which have
  // to change with them.
  ASSERT_TRUE(f.stack.OpenWindow(static_cast<uint8_t>(top), static_cast<uint8_t>(left), 5, 12, 0x1E,
                                 0x1F, 4, 3));
  f.pc.runtime().console().Write("move me\r\n\r\nok");
}

TEST(WindowMove, LeavesTheScreenAsOpeningAtTheNewPlaceWould) {
  // A 5 x 12 window at rows 10-14, columns 30-41.
  constexpr int kTop0 = 10, kLeft0 = 30;
  struct Case {
    uint8_t dir, steps;
  };
  // The step counts lie below, at and above the window's size, so the old and new places overlap,
  // touch or stand apart. Down 3 gives rows 13-17, sharing 13 and 14 with the old place; down 5
  // starts at 15, right below it; down 7 leaves rows 15 and 16 free between them.
  const Case cases[] = {
      {kUp, 1},    {kUp, 3},    {kUp, 5},     {kUp, 7},     // 5 rows high
      {kDown, 1},  {kDown, 3},  {kDown, 5},   {kDown, 7},   // a 5-row window moved down by 7
      {kLeft, 1},  {kLeft, 3},  {kLeft, 12},  {kLeft, 14},  // 12 columns wide
      {kRight, 1}, {kRight, 3}, {kRight, 12}, {kRight, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DirName(c.dir) + " " + std::to_string(c.steps));
    const int n = (c.dir == kUp || c.dir == kLeft) ? -c.steps : c.steps;
    const int new_top = Vertical(c.dir) ? kTop0 + n : kTop0;
    const int new_left = Vertical(c.dir) ? kLeft0 : kLeft0 + n;

    WindowFixture moved;
    const vpc::ScreenShot original = moved.pc.Shot();
    // Taken before the window opens and compared after it closes, so a buffer that a move did not
    // give back would show as a smaller block.
    const uint32_t heap_free = moved.pc.runtime().heap().LargestFreeBlock();
    OpenTestWindow(moved, kTop0, kLeft0);
    moved.stack.MoveWindow(c.dir, c.steps);

    WindowFixture opened;
    OpenTestWindow(opened, new_top, new_left);

    EXPECT_EQ(moved.pc.Shot().cells, opened.pc.Shot().cells);
    EXPECT_EQ(moved.SaveBuffer(moved.stack.CurrentWindow()),
              opened.SaveBuffer(opened.stack.CurrentWindow()));
    EXPECT_EQ(moved.CursorPos(), opened.CursorPos());
    const WindowRecord& w = moved.stack.CurrentWindow();
    const WindowRecord& want = opened.stack.CurrentWindow();
    EXPECT_EQ(w.Top, want.Top);
    EXPECT_EQ(w.Bottom, want.Bottom);
    EXPECT_EQ(w.Left, want.Left);
    EXPECT_EQ(w.Right, want.Right);
    EXPECT_EQ(w.SaveLeft, want.SaveLeft);
    EXPECT_EQ(w.Height, 5);
    EXPECT_EQ(w.Width, 12);
    EXPECT_EQ(w.WinCursorRow, moved.CursorPos().first);
    EXPECT_EQ(w.WinCursorCol, moved.CursorPos().second);
    EXPECT_EQ(moved.stack.Slot(1), w);
    vpc::Console& mc = moved.pc.runtime().console();
    vpc::Console& oc = opened.pc.runtime().console();
    EXPECT_EQ(mc.WindowLeft(), oc.WindowLeft());
    EXPECT_EQ(mc.WindowTop(), oc.WindowTop());
    EXPECT_EQ(mc.WindowRight(), oc.WindowRight());
    EXPECT_EQ(mc.WindowBottom(), oc.WindowBottom());
    EXPECT_TRUE(moved.pc.Tones().empty());

    moved.stack.CloseWindow();
    EXPECT_EQ(moved.pc.Shot().cells, original.cells);
    EXPECT_EQ(moved.pc.runtime().heap().LargestFreeBlock(), heap_free);
  }
}

TEST(WindowMove, SeveralMovesOverAnotherWindow) {
  WindowFixture moved;
  const vpc::ScreenShot original = moved.pc.Shot();
  ASSERT_TRUE(moved.stack.OpenWindow(4, 8, 15, 50, 0x4E, 0x4F, 3, 0));
  moved.pc.runtime().console().Write("under");
  const vpc::ScreenShot lower = moved.pc.Shot();
  OpenTestWindow(moved, 10, 30);
  // Rows go 10 - 2 + 6 - 1 = 13 and columns 30 + 4 - 20 = 14, the place opened below. On the whole
  // way the window stays over the lower one, rows 4-18 and columns 8-57, so the cells it covers
  // are the lower window's.
  for (auto [dir, steps] : {std::pair{kRight, 4}, {kUp, 2}, {kLeft, 20}, {kDown, 6}, {kUp, 1}}) {
    moved.stack.MoveWindow(dir, static_cast<uint8_t>(steps));
  }

  WindowFixture opened;
  ASSERT_TRUE(opened.stack.OpenWindow(4, 8, 15, 50, 0x4E, 0x4F, 3, 0));
  opened.pc.runtime().console().Write("under");
  OpenTestWindow(opened, 13, 14);

  EXPECT_EQ(moved.pc.Shot().cells, opened.pc.Shot().cells);
  EXPECT_EQ(moved.CursorPos(), opened.CursorPos());
  moved.stack.CloseWindow();
  EXPECT_EQ(moved.pc.Shot().cells, lower.cells);
  moved.stack.CloseWindow();
  EXPECT_EQ(moved.pc.Shot().cells, original.cells);
}

TEST(WindowMove, StopsAtTheMoveLimits) {
  struct Case {
    uint8_t dir;
    int top, left;  // where the 5 x 12 window opens
    uint8_t steps;
    int moves;  // rows or columns it actually moves
    MoveLimits limits;
  };
  const MoveLimits screen{1, 25, 1, 80};
  // Limits are given as top, bottom, left and right, and both ends belong to the range. Down from
  // 19 the window fills rows 19-23 and can go 2 to reach 25; with a right limit of 70, columns
  // 50-61 can go 9. A longer request is cut short, not refused.
  const Case cases[] = {
      {kUp, 2, 30, 3, 1, screen},
      {kDown, 19, 30, 4, 2, screen},
      {kLeft, 10, 3, 5, 2, screen},
      {kRight, 10, 67, 9, 2, screen},
      {kUp, 6, 30, 9, 3, {3, 20, 5, 70}},
      {kDown, 10, 30, 9, 6, {3, 20, 5, 70}},
      {kLeft, 10, 20, 30, 15, {3, 20, 5, 70}},
      {kRight, 10, 50, 30, 9, {3, 20, 5, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DirName(c.dir) + " " + std::to_string(c.steps));
    const int n = (c.dir == kUp || c.dir == kLeft) ? -c.moves : c.moves;
    WindowFixture moved;
    OpenTestWindow(moved, c.top, c.left);
    WindowStackSeam::SetMoveLimits(moved.stack, c.limits);
    moved.stack.MoveWindow(c.dir, c.steps);

    WindowFixture opened;
    OpenTestWindow(opened, Vertical(c.dir) ? c.top + n : c.top,
                   Vertical(c.dir) ? c.left : c.left + n);
    EXPECT_EQ(moved.pc.Shot().cells, opened.pc.Shot().cells);
    EXPECT_EQ(moved.CursorPos(), opened.CursorPos());

    // At the limit, a further move changes nothing.
    const WindowRecord at_limit = moved.stack.CurrentWindow();
    const vpc::ScreenShot screen_at_limit = moved.pc.Shot();
    moved.stack.MoveWindow(c.dir, 1);
    EXPECT_EQ(moved.stack.CurrentWindow(), at_limit);
    EXPECT_EQ(moved.pc.Shot().cells, screen_at_limit.cells);
    EXPECT_TRUE(moved.pc.Tones().empty());
  }
}

TEST(WindowMove, FixedWindowsAndUnknownDirectionsDoNothing) {
  WindowFixture f;
  const vpc::ScreenShot original = f.pc.Shot();
  f.screen.cursor().SetPos(9, 9);
  f.stack.MoveWindow(kDown, 3);  // the base window
  EXPECT_EQ(f.stack.CurrentWindow(), f.stack.Slot(0));
  // The base window's record does not even take over the cursor, which stands at row 9.
  EXPECT_EQ(f.stack.CurrentWindow().WinCursorRow, 1);
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
  EXPECT_EQ(f.CursorPos(), std::make_pair(9, 9));

  OpenTestWindow(f, 10, 30);
  const WindowRecord w = f.stack.CurrentWindow();
  const vpc::ScreenShot opened = f.pc.Shot();
  // Outside the window, so a record that took over the cursor would differ from w below.
  f.screen.cursor().SetPos(3, 4);
  for (uint8_t dir : {0, 3, 7, 10, 255}) f.stack.MoveWindow(dir, 2);
  EXPECT_EQ(f.stack.CurrentWindow(), w);
  EXPECT_EQ(f.pc.Shot().cells, opened.cells);
  EXPECT_EQ(f.CursorPos(), std::make_pair(3, 4));
}

TEST(WindowMove, CursorMovesWithTheWindow) {
  WindowFixture f;
  OpenTestWindow(f, 10, 30);
  f.screen.cursor().SetPos(12, 35);
  // The cursor keeps its place within the window: row 12 is two below the top row 10, and row 15
  // is two below 13.
  f.stack.MoveWindow(kDown, 3);
  EXPECT_EQ(f.CursorPos(), std::make_pair(15, 35));
  f.stack.MoveWindow(kLeft, 6);
  EXPECT_EQ(f.CursorPos(), std::make_pair(15, 29));
  f.pc.runtime().console().Write("X");
  EXPECT_EQ(f.pc.CharAt(15, 29), 'X');
}

// Counts the program's accesses to each cell of video memory.
struct CellAccesses {
  std::map<int, int> reads, writes;  // cell index -> count
  bool counting = false;
};

TEST(WindowMove, TouchesOnlyTheCellsThatChange) {
  struct Case {
    uint8_t dir, steps;
  };
  for (const Case& c : {Case{kDown, 2}, Case{kLeft, 3}, Case{kRight, 20}, Case{kUp, 6}}) {
    SCOPED_TRACE(DirName(c.dir) + " " + std::to_string(c.steps));
    WindowFixture f;
    constexpr int kTop0 = 10, kLeft0 = 30, kHeight = 5, kWidth = 12;
    OpenTestWindow(f, kTop0, kLeft0);
    // Shared because the watch keeps its own hold on the counts: locals are destroyed in reverse
    // order, so this pointer is gone before f, whose memory still has the watch.
    auto accesses = std::make_shared<CellAccesses>();
    const uint32_t video = f.pc.pc().video().ScreenLinear();
    f.pc.pc().memory().AddWatch(video, video + 4000 - 1,
                                [accesses, video](uint32_t at, bool write) {
                                  if (!accesses->counting) return;
                                  auto& counts = write ? accesses->writes : accesses->reads;
                                  // Both bytes of a cell fall on the same index, so a count of 1
                                  // means one call for the whole cell.
                                  ++counts[static_cast<int>((at - video) / 2)];
                                });

    accesses->counting = true;
    f.stack.MoveWindow(c.dir, c.steps);
    accesses->counting = false;

    const int n = (c.dir == kUp || c.dir == kLeft) ? -c.steps : c.steps;
    const int dr = Vertical(c.dir) ? n : 0;
    const int dc = Vertical(c.dir) ? 0 : n;
    auto in_old = [&](int r, int col) {
      return r >= kTop0 && r < kTop0 + kHeight && col >= kLeft0 && col < kLeft0 + kWidth;
    };
    // A cell is in the new place if the cell that the move brings there was in the old one. Down
    // 2, row 16 comes from 14, which is in; row 10 comes from 8, which is not.
    auto in_new = [&](int r, int col) { return in_old(r - dr, col - dc); };
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        const int cell = (r - 1) * 80 + (col - 1);
        // Read: the window's own cells and the strip it newly covers, once each.
        const int reads = accesses->reads.contains(cell) ? accesses->reads.at(cell) : 0;
        // Where the old and new places overlap the count is still 1, and outside both it is 0:
        // with right 20 the window goes from columns 30-41 to 50-61, and columns 42-49 between
        // them must stay untouched.
        EXPECT_EQ(reads, (in_old(r, col) || in_new(r, col)) ? 1 : 0) << r << "," << col;
        // Written: the new place and the cells it gives free, once each.
        const int writes = accesses->writes.contains(cell) ? accesses->writes.at(cell) : 0;
        EXPECT_EQ(writes, (in_old(r, col) || in_new(r, col)) ? 1 : 0) << r << "," << col;
      }
    }
  }
}

TEST(WindowMove, NotEnoughHeapForTheWorkBuffer) {
  // The 5 x 12 window keeps 120 bytes; a move needs 120 + 4 x m x 12 bytes
  // more up or down, and 120 + 4 x m x 5 + 48 left or right.
  struct Case {
    uint8_t dir, steps;
    uint32_t limit;
    bool moves;
  };
  // The limit has to hold the window's own 5 x 12 x 2 = 120 bytes and the work buffer together.
  // Down 1 needs 120 + 48 = 168, in all 288, so 280 is too little. Up 3 needs 264, in all 384.
  // Right 1 needs 188, in all 308, between 264 and 312. Left 2 needs 208, in all 328, between 304
  // and 336.
  const Case cases[] = {
      {kDown, 1, 280, false}, {kDown, 1, 288, true},   {kUp, 3, 376, false},
      {kUp, 3, 384, true},    {kRight, 1, 264, false}, {kRight, 1, 312, true},
      {kLeft, 2, 304, false}, {kLeft, 2, 336, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DirName(c.dir) + " " + std::to_string(c.steps) + " in " + std::to_string(c.limit));
    WindowFixture f;
    f.pc.runtime().heap().SetLimit(c.limit);
    OpenTestWindow(f, 10, 30);
    const WindowRecord before = f.stack.CurrentWindow();
    const vpc::ScreenShot screen = f.pc.Shot();
    const auto cursor = f.CursorPos();
    const uint32_t heap_free = f.pc.runtime().heap().LargestFreeBlock();
    f.pc.ShootBeforeEachKey();
    // Queued before the move, since the message waits for a key. If the move succeeds no key is
    // read, and the list of shots stays empty.
    f.pc.Type("Esc");

    f.stack.MoveWindow(c.dir, c.steps);

    // The heap is as before whether or not the window moved: no work buffer stays behind.
    EXPECT_EQ(f.pc.runtime().heap().LargestFreeBlock(), heap_free);
    if (c.moves) {
      const int n = (c.dir == kUp || c.dir == kLeft) ? -c.steps : c.steps;
      EXPECT_EQ(f.stack.CurrentWindow().Top, before.Top + (Vertical(c.dir) ? n : 0));
      EXPECT_EQ(f.stack.CurrentWindow().Left, before.Left + (Vertical(c.dir) ? 0 : n));
      EXPECT_TRUE(f.pc.Tones().empty());
      EXPECT_TRUE(f.pc.ShotsBeforeKeys().empty());
      continue;
    }
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    // The message's 34 characters from column 24 end at 57, with 23 columns free on either side;
    // row 13 is the middle of 25.
    EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].Text(13, 24, 34), "Not enough Heap space! Press a key");
    ASSERT_FALSE(f.pc.Tones().empty());
    EXPECT_EQ(f.pc.Tones().back().frequency_hz, 100u);
    // Unmoved; the record now keeps where the cursor was.
    WindowRecord unmoved = before;
    unmoved.WinCursorRow = static_cast<uint8_t>(cursor.first);
    unmoved.WinCursorCol = static_cast<uint8_t>(cursor.second);
    EXPECT_EQ(f.stack.CurrentWindow(), unmoved);
    EXPECT_EQ(f.stack.Slot(1), unmoved);
    // The message is gone again and the cells it covered are back.
    EXPECT_EQ(f.pc.Shot().cells, screen.cells);
    EXPECT_EQ(f.CursorPos(), cursor);
  }
}

}  // namespace
}  // namespace vantorel::vlu
