/*
 * Drives the window stack on a headless PC and reads the results back from screen cells, cursor,
 * heap, tones and the stack's own records. Most tests take a snapshot, open or refuse a window,
 * and compare the screen with that snapshot, either whole or outside one rectangle. Keys are
 * scripted before a call that will wait for one, since an error box stays up until a key arrives.
 * The later tests cover the starting state, titles on the frame and the drawing of boxes. Rows and
 * columns count from 1.
 */
#include "screen/window_stack.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/bios_data_area.hpp"
#include "screen/frame_styles.hpp"
#include "support/window_fixture.hpp"
#include "support/window_stack_seam.hpp"

namespace vantorel::vlu {
namespace {

using test::Profile;
using test::WindowFixture;
using test::WindowStackSeam;

// A rectangle in 1-based screen cells. The far edges are exclusive in the test: top 5 with height
// 8 holds rows 5 to 12, and row 13 is already outside.
struct Rect {
  int top, left, height, width;
  bool Contains(int r, int c) const {
    return r >= top && r < top + height && c >= left && c < left + width;
  }
};

// Every cell outside `rect` is the same in both snapshots.
void ExpectSameOutside(const vpc::ScreenShot& want, const vpc::ScreenShot& got, Rect rect) {
  // The sizes must agree before the loops, which take their bounds from `want` and index both
  // snapshots. An ASSERT here leaves only this helper, so the calling test runs on after a
  // mismatch.
  ASSERT_EQ(want.rows, got.rows);
  ASSERT_EQ(want.columns, got.columns);
  for (int r = 1; r <= want.rows; ++r) {
    for (int c = 1; c <= want.columns; ++c) {
      if (rect.Contains(r, c)) continue;
      ASSERT_EQ(want.CharAt(r, c), got.CharAt(r, c)) << r << "," << c;
      ASSERT_EQ(want.AttrAt(r, c), got.AttrAt(r, c)) << r << "," << c;
    }
  }
}

// Looks at the last tone played, which must be 100 Hz for 30 ms. The check for an empty list comes
// first because back() needs an element.
void ExpectErrorTone(WindowFixture& f) {
  const auto& tones = f.pc.Tones();
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.back().frequency_hz, 100u);
  EXPECT_EQ(tones.back().length_micros, 30'000);
}

// Each test gets its own machine and stack. The references are bound to parts of `f`, and members
// are initialised in the order they are declared, so `f` has to stay first.
class WindowStackTest : public ::testing::Test {
 protected:
  WindowFixture f;
  WindowStack& ws = f.stack;
  vpc::HeadlessPc& pc = f.pc;
  vpc::Console& console = f.pc.runtime().console();
};

// Follows one framed window from opening to closing. Bottom and Right are inclusive: 5 + 8 - 1 =
// 12 and 10 + 30 - 1 = 39. The save buffer takes two bytes a cell, 8 * 30 * 2 = 480, and the
// largest free heap block must shrink by exactly that and grow back on closing. The cursor is put
// at 20, 33 beforehand so that its return can be told from a reset to the corner.
TEST_F(WindowStackTest, OpenAndCloseRestoreEveryCellAndTheCursor) {
  const vpc::ScreenShot original = f.pc.Shot();
  const uint32_t heap_free = pc.runtime().heap().LargestFreeBlock();
  f.screen.cursor().SetPos(20, 33);

  ASSERT_TRUE(ws.OpenWindow(5, 10, 8, 30, 0x1E, 0x1F, 4, 2));

  const WindowRecord& w = ws.CurrentWindow();
  EXPECT_EQ(w.Top, 5);
  EXPECT_EQ(w.Left, 10);
  EXPECT_EQ(w.Height, 8);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(w.Bottom, 12);
  EXPECT_EQ(w.Right, 39);
  EXPECT_EQ(w.Attr, 0x1E);
  EXPECT_EQ(w.FrameAttr, 0x1F);
  EXPECT_EQ(w.Style, 4);
  EXPECT_EQ(w.Tag, 2);
  // Style 4 has a frame, so the cursor starts one cell in from the corner at 5, 10.
  EXPECT_EQ(w.WinCursorRow, 6);
  EXPECT_EQ(w.WinCursorCol, 11);
  EXPECT_EQ(w.Flags, 0);
  EXPECT_EQ(w.SaveLeft, 10);
  EXPECT_EQ(w.SaveWidth, 30);
  EXPECT_EQ(w.SaveHeight, 8);
  EXPECT_EQ(w.SaveSize, 480);
  EXPECT_EQ(ws.WindowCount(), 1);
  EXPECT_EQ(ws.Slot(1), w);
  // The base window remembers where the cursor was.
  EXPECT_EQ(ws.Slot(0).WinCursorRow, 20);
  EXPECT_EQ(ws.Slot(0).WinCursorCol, 33);
  EXPECT_EQ(ws.Slot(0).Flags, 1);
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), heap_free - 480);

  // The save buffer holds exactly the covered cells, row after row.
  const std::vector<uint8_t> saved = f.SaveBuffer(w);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 30; ++c) {
      // Each cell is a character byte followed by its attribute byte, with no gap between rows.
      // Row 1, column 2 of the window is cell 32, so its character is at byte 64 and its attribute
      // at 65.
      const size_t i = static_cast<size_t>(r * 30 + c) * 2;
      ASSERT_EQ(saved[i], WindowFixture::PatternChar(5 + r, 10 + c));
      ASSERT_EQ(saved[i + 1], WindowFixture::PatternAttr(5 + r, 10 + c));
    }
  }
  // The corners carry the frame attribute, while the inside is blank in the window attribute. The
  // inside is 28 columns wide, 11 to 38, because the frame takes one on each side.
  EXPECT_EQ(pc.CharAt(5, 10), 0xD5);
  EXPECT_EQ(pc.AttrAt(5, 10), 0x1F);
  EXPECT_EQ(pc.CharAt(12, 39), 0xBE);
  EXPECT_EQ(pc.Text(8, 11, 28), std::string(28, ' '));
  EXPECT_EQ(pc.AttrAt(8, 38), 0x1E);
  ExpectSameOutside(original, f.pc.Shot(), {5, 10, 8, 30});
  EXPECT_EQ(f.CursorPos(), std::make_pair(6, 11));
  EXPECT_EQ(console.text_attr, 0x1E);

  ws.CloseWindow();
  // Closing has to undo everything at once: the cells, the cursor, the count, the heap and the
  // console's own window, which is the full screen again.
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
  EXPECT_EQ(f.CursorPos(), std::make_pair(20, 33));
  EXPECT_EQ(ws.WindowCount(), 0);
  EXPECT_EQ(ws.CurrentWindow(), ws.Slot(0));
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), heap_free);
  EXPECT_EQ(console.WindowLeft(), 1);
  EXPECT_EQ(console.WindowBottom(), 25);
  EXPECT_TRUE(pc.Tones().empty());
}

// Opening a window stores the live cursor in the record of the one below it. The first window's
// inside starts at 4, 6, so after "abc" the cursor is at 4, 9, and that is what slot 1 must hold.
// Closing the second window puts back the cursor, the text attribute and the console window of the
// first, whose inside is rows 4 to 11 and columns 6 to 43.
TEST_F(WindowStackTest, StackedWindowsCloseInTurnBackToTheirCursors) {
  const vpc::ScreenShot original = f.pc.Shot();
  ASSERT_TRUE(ws.OpenWindow(3, 5, 10, 40, 0x1E, 0x1F, 4, 0));
  console.Write("abc");  // the cursor stays after the text
  const vpc::ScreenShot one = f.pc.Shot();
  ASSERT_TRUE(ws.OpenWindow(6, 20, 10, 40, 0x4F, 0x4E, 2, 0));
  EXPECT_EQ(ws.Slot(1).WinCursorRow, 4);
  EXPECT_EQ(ws.Slot(1).WinCursorCol, 9);

  ws.CloseWindow();
  EXPECT_EQ(f.pc.Shot().cells, one.cells);
  EXPECT_EQ(f.CursorPos(), std::make_pair(4, 9));
  EXPECT_EQ(console.text_attr, 0x1E);
  EXPECT_EQ(console.WindowLeft(), 6);
  EXPECT_EQ(console.WindowTop(), 4);
  EXPECT_EQ(console.WindowRight(), 43);
  EXPECT_EQ(console.WindowBottom(), 11);
  ws.CloseWindow();
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
}

// Six windows fill the stack above the base window in slot 0. The refused seventh must leave no
// trace: once its message is gone, the cells, cursor, heap, count and top record are as before.
// The message overlaps the sixth window, which covers rows 7 to 15 and columns 28 to 57, so
// restoring the cells under it matters here.
TEST_F(WindowStackTest, SeventhWindowIsRefusedWithAMessage) {
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(ws.OpenWindow(static_cast<uint8_t>(2 + i), static_cast<uint8_t>(3 + 5 * i), 9, 30,
                              static_cast<AttrWord>(0x10 + i), 0x1F, 4, static_cast<uint8_t>(i)));
  }
  ASSERT_EQ(ws.WindowCount(), 6);
  // Taken as a copy, not a reference, so that the comparison after the refused call is with the
  // old values.
  const WindowRecord sixth = ws.CurrentWindow();
  const vpc::ScreenShot before = f.pc.Shot();
  const auto cursor = f.CursorPos();
  const uint32_t heap_free = pc.runtime().heap().LargestFreeBlock();
  f.pc.ShootBeforeEachKey();
  // Queued before the call, because the message waits for a key inside OpenWindow. The check of
  // ScriptDone at the end shows that the key was used up.
  pc.Type("Esc");

  const base::Result<void, WindowFault> opened = ws.OpenWindow(15, 40, 5, 20, 0x70, 0x70, 4, 9);

  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), WindowStack::kTooManyWindows);
  ExpectErrorTone(f);
  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].Text(13, 26, 29), "Too many Windows! Press a key");
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].AttrAt(12, 24), 0xF0);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].AttrAt(14, 56), 0xF0);
  EXPECT_EQ(f.pc.Shot().cells, before.cells);
  EXPECT_EQ(ws.WindowCount(), 6);
  EXPECT_EQ(ws.CurrentWindow(), sixth);
  EXPECT_EQ(ws.Slot(6), sixth);
  EXPECT_EQ(f.CursorPos(), cursor);
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), heap_free);
  EXPECT_TRUE(pc.clock().ScriptDone());
}

// Opening and closing one window first leaves the stack back at its base with the cursor at 9, 9.
// The second CloseWindow then has nothing to close: it shows the fixed-window message and must
// leave the base record, the cursor and the heap alone.
TEST_F(WindowStackTest, BaseWindowCannotBeClosed) {
  f.screen.cursor().SetPos(9, 9);
  ASSERT_TRUE(ws.OpenWindow(2, 2, 4, 10, 0x1E, 0x1F, 4, 0));
  ws.CloseWindow();
  const WindowRecord base = ws.CurrentWindow();
  const vpc::ScreenShot before = f.pc.Shot();
  const uint32_t heap_free = pc.runtime().heap().LargestFreeBlock();
  f.pc.ShootBeforeEachKey();
  pc.Type("Enter");

  ws.CloseWindow();

  ExpectErrorTone(f);
  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].Text(13, 27, 28), "Fixed/Perm Mode! Press a key");
  EXPECT_EQ(f.pc.Shot().cells, before.cells);
  EXPECT_EQ(ws.WindowCount(), 0);
  EXPECT_EQ(ws.CurrentWindow(), base);
  EXPECT_EQ(f.CursorPos(), std::make_pair(9, 9));
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), heap_free);
}

// The box is the text plus two blank columns on each side, centred across the screen, always on
// rows 12 to 14, even with 50 rows. For the 29 characters of "Too many Windows! Press a key" the
// width is 33. On 80 columns the left edge is (80 - 33) / 2 + 1 = 24 in whole numbers, and on 40
// columns it is 4. The text starts two columns further in.
TEST(WindowError, BoxGeometryAndText) {
  struct Case {
    const char* profile;
    WindowFault code;
    std::string text;
    int left, right, text_col;
  };
  const Case cases[] = {
      {"vga", WindowFault::kNoHeap, "Not enough Heap space! Press a key", 22, 59, 24},
      {"vga", WindowFault::kTooManyWindows, "Too many Windows! Press a key", 24, 56, 26},
      {"vga", WindowFault::kFixedWindow, "Fixed/Perm Mode! Press a key", 25, 56, 27},
      {"vga50", WindowFault::kTooManyWindows, "Too many Windows! Press a key", 24, 56, 26},
      {"cga40", WindowFault::kTooManyWindows, "Too many Windows! Press a key", 4, 36, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(static_cast<int>(c.code)));
    WindowFixture f(Profile(c.profile));
    const vpc::ScreenShot before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
    f.pc.Type("Esc");
    f.stack.WindowError(c.code);

    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& shown = f.pc.ShotsBeforeKeys()[0];
    ASSERT_EQ(shown.columns, f.Cols());
    const int text_end = c.text_col + static_cast<int>(c.text.size());
    for (int r = 12; r <= 14; ++r) {
      for (int col = c.left; col <= c.right; ++col) {
        EXPECT_EQ(shown.AttrAt(r, col), 0xF0) << r << "," << col;
        // Around the text the box must be blank. The text itself is left out here and compared as
        // a whole after the loops.
        if (r != 13 || col < c.text_col || col >= text_end) {
          EXPECT_EQ(shown.CharAt(r, col), ' ') << r << "," << col;
        }
      }
    }
    EXPECT_EQ(shown.Text(13, c.text_col, static_cast<int>(c.text.size())), c.text);
    ExpectSameOutside(before, shown, {12, c.left, 3, c.right - c.left + 1});
    ExpectErrorTone(f);
    EXPECT_EQ(f.pc.Shot().cells, before.cells);
  }
}

// An extended key reaches the console as two codes, a zero and then the scan code. If the wait
// took only the first, the second would stay behind and KeyPressed would still be true, ready to
// be taken for the next keystroke.
TEST(WindowError, ExtendedKeyEndsTheWaitWithItsSecondCode) {
  WindowFixture f;
  f.pc.Type("F1");
  f.stack.WindowError(WindowStack::kFixedWindow);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
  EXPECT_FALSE(f.pc.runtime().console().KeyPressed());
}

TEST(WindowError, ShownWhenTheHeapIsFull) {
  WindowFixture f;
  // With no heap at all the message must still appear, so the box can't depend on a heap block to
  // save the cells it covers.
  f.pc.runtime().heap().SetLimit(0);
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Esc");
  f.stack.WindowError(WindowStack::kNoHeap);
  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].Text(13, 24, 34), "Not enough Heap space! Press a key");
}

// Tests both sides of the limit. The first window needs 8 * 30 * 2 = 480 bytes of the 400 and is
// refused with no record added and no heap taken. The second needs 5 * 40 * 2 = 400, which fits
// exactly and leaves nothing free.
TEST_F(WindowStackTest, NotEnoughHeapForTheSaveBuffer) {
  pc.runtime().heap().SetLimit(400);
  const vpc::ScreenShot before = f.pc.Shot();
  const WindowRecord base = ws.CurrentWindow();
  f.pc.ShootBeforeEachKey();
  pc.Type("Esc");

  const base::Result<void, WindowFault> opened =
      ws.OpenWindow(5, 10, 8, 30, 0x1E, 0x1F, 4, 2);  // 480 bytes

  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), WindowStack::kNoHeap);
  ExpectErrorTone(f);
  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].Text(13, 24, 34), "Not enough Heap space! Press a key");
  EXPECT_EQ(f.pc.Shot().cells, before.cells);
  EXPECT_EQ(ws.WindowCount(), 0);
  EXPECT_EQ(ws.CurrentWindow(), base);
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), 400u);

  ASSERT_TRUE(ws.OpenWindow(5, 10, 5, 40, 0x1E, 0x1F, 4, 2));  // exactly 400 bytes
  EXPECT_EQ(ws.WindowCount(), 1);
  EXPECT_EQ(pc.runtime().heap().LargestFreeBlock(), 0u);
}

// Style 0 has no frame, so all 5 rows of 12 columns take text; the others lose a cell on each
// side, leaving 3 rows of 10. At 12 columns the long line breaks before "MNO", making six lines
// for five rows, so one scrolls away. At 10 columns it breaks before "KLMNO", and of the six lines
// the last three stay. There is no line end after "4", which would scroll once more.
TEST(WindowStyles, ConsoleTextLandsInsideTheWindowAndScrollsThere) {
  struct Case {
    uint8_t style;
    Rect inside;
    std::vector<std::string> lines;
  };
  // "ABCDEFGHIJKLMNO" wraps; four more lines make the window scroll.
  const Case cases[] = {
      {0, {6, 20, 5, 12}, {"MNO", "1", "2", "3", "4"}},
      {4, {7, 21, 3, 10}, {"2", "3", "4"}},
      {2, {7, 21, 3, 10}, {"2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    WindowFixture f;
    vpc::Console& console = f.pc.runtime().console();
    ASSERT_TRUE(f.stack.OpenWindow(6, 20, 5, 12, 0x2E, 0x2F, c.style, 0));
    EXPECT_EQ(console.WindowTop(), c.inside.top);
    EXPECT_EQ(console.WindowLeft(), c.inside.left);
    EXPECT_EQ(console.WindowBottom(), c.inside.top + c.inside.height - 1);
    EXPECT_EQ(console.WindowRight(), c.inside.left + c.inside.width - 1);
    EXPECT_EQ(f.CursorPos(), std::make_pair(c.inside.top, c.inside.left));
    EXPECT_EQ(f.stack.CurrentWindow().WinCursorRow, c.inside.top);
    EXPECT_EQ(f.stack.CurrentWindow().WinCursorCol, c.inside.left);
    const vpc::ScreenShot opened = f.pc.Shot();

    console.Write("ABCDEFGHIJKLMNO\r\n1\r\n2\r\n3\r\n4");

    const vpc::ScreenShot after = f.pc.Shot();
    ExpectSameOutside(opened, after, c.inside);
    for (int r = 0; r < c.inside.height; ++r) {
      std::string want = r < static_cast<int>(c.lines.size()) ? c.lines[r] : "";
      // Padded to the full inside width, so leftovers of longer lines that scrolled through would
      // show up as a difference.
      want.resize(static_cast<size_t>(c.inside.width), ' ');
      EXPECT_EQ(after.Text(c.inside.top + r, c.inside.left, c.inside.width), want) << r;
      for (int col = 0; col < c.inside.width; ++col) {
        EXPECT_EQ(after.AttrAt(c.inside.top + r, c.inside.left + col), 0x2E);
      }
    }
  }
}

TEST_F(WindowStackTest, ConsoleWindowStaysWhenAnotherPageIsActive) {
  // With page 1 marked active in the BIOS data area, opening a window leaves the console's window
  // at the full 80 by 25. The text attribute is still set.
  pc.pc().memory().Write8(vpc::bda::kActivePage, 1);
  ASSERT_TRUE(ws.OpenWindow(6, 20, 5, 12, 0x2E, 0x2F, 4, 0));
  EXPECT_EQ(console.WindowLeft(), 1);
  EXPECT_EQ(console.WindowTop(), 1);
  EXPECT_EQ(console.WindowRight(), 80);
  EXPECT_EQ(console.WindowBottom(), 25);
  EXPECT_EQ(console.text_attr, 0x2E);
}

// Starts from a state that differs in every respect checked: an open window, narrowed move limits
// and a cursor in mid-screen. After the call the base window is current with limits of rows 1 to
// 25 and columns 1 to 80, and the whole screen is blank in the new attribute.
TEST_F(WindowStackTest, InitWindowsResetsToTheBaseWindow) {
  ASSERT_TRUE(ws.OpenWindow(6, 20, 5, 12, 0x2E, 0x2F, 4, 0));
  WindowStackSeam::SetMoveLimits(ws, {3, 20, 5, 70});
  f.screen.cursor().SetPos(17, 17);

  ws.InitWindows(0x1B, true);

  const WindowRecord& w = ws.CurrentWindow();
  EXPECT_EQ(ws.WindowCount(), 0);
  EXPECT_EQ(w.Top, 1);
  EXPECT_EQ(w.Left, 1);
  EXPECT_EQ(w.Height, 25);
  EXPECT_EQ(w.Width, 80);
  EXPECT_EQ(w.Bottom, 25);
  EXPECT_EQ(w.Right, 80);
  EXPECT_EQ(w.Attr, 0x1B);
  EXPECT_EQ(w.FrameAttr, 0x1B);
  EXPECT_EQ(w.Style, 0);
  EXPECT_EQ(w.Tag, 1);
  EXPECT_EQ(w.Flags, 1);
  EXPECT_EQ(w.SaveSize, 0);
  EXPECT_EQ(ws.Slot(0), w);
  EXPECT_EQ(WindowStackSeam::Limits(ws), (MoveLimits{1, 25, 1, 80}));
  EXPECT_EQ(f.CursorPos(), std::make_pair(1, 1));
  EXPECT_EQ(console.text_attr, 0x1B);
  EXPECT_EQ(console.WindowRight(), 80);
  EXPECT_EQ(console.WindowBottom(), 25);
  for (int r = 1; r <= 25; ++r) {
    ASSERT_EQ(pc.Text(r, 1, 80), std::string(80, ' '));
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(pc.AttrAt(r, c), 0x1B);
  }
}

TEST(WindowStart, SnowSwitchFollowsTheScreen) {
  for (const char* name : {"vga", "cga", "cga40"}) {
    WindowFixture f(Profile(name));
    vpc::Console& console = f.pc.runtime().console();
    // Set to the opposite of what is expected, so the check passes only if InitWindows really
    // writes the switch.
    console.check_snow = f.screen.state().SnowCheck == 0;
    f.stack.InitWindows(kCharsOnly, false);
    EXPECT_EQ(console.check_snow, f.screen.state().SnowCheck != 0) << name;
    EXPECT_EQ(WindowStackSeam::Limits(f.stack),
              (MoveLimits{1, 25, 1, static_cast<uint8_t>(f.Cols())}))
        << name;
  }
}

TEST(WindowStart, StartScreenWindowAndCloseAll) {
  WindowFixture f(Profile("vga50"));
  WindowStack& ws = f.stack;
  const vpc::ScreenShot original = f.pc.Shot();
  // Read before StartWindows, which hides the cursor; CloseAllWindows must bring this shape back.
  const uint16_t start_shape = f.screen.state().StartCursorShape;
  f.screen.cursor().SetPos(7, 9);

  ws.StartWindows();
  EXPECT_EQ(WindowStackSeam::StartCursorRow(ws), 7);
  EXPECT_EQ(WindowStackSeam::StartCursorCol(ws), 9);
  EXPECT_EQ(ws.CurrentWindow().Attr, kCharsOnly);
  EXPECT_EQ(ws.CurrentWindow().Bottom, 50);
  EXPECT_FALSE(f.pc.Cursor().visible);
  EXPECT_EQ(f.pc.Shot().cells, original.cells);

  // The screen window saves all 50 rows, 50 * 80 * 2 = 8000 bytes. It inherits the base window's
  // characters-only attribute, so the text is blanked while each cell keeps its old colours.
  ASSERT_TRUE(ws.OpenScreenWindow());
  EXPECT_EQ(ws.WindowCount(), 1);
  EXPECT_EQ(ws.CurrentWindow().SaveSize, 8000);
  EXPECT_EQ(ws.CurrentWindow().Style, 0);
  EXPECT_EQ(f.CursorPos(), std::make_pair(1, 1));
  for (int r = 1; r <= 50; ++r) {
    ASSERT_EQ(f.pc.Text(r, 1, 80), std::string(80, ' '));
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(f.pc.AttrAt(r, c), WindowFixture::PatternAttr(r, c));
    }
  }

  ASSERT_TRUE(ws.OpenWindow(10, 10, 10, 30, 0x1E, 0x1F, 4, 0));
  ASSERT_TRUE(ws.OpenWindow(20, 30, 10, 30, 0x4E, 0x4F, 3, 0));
  // Three windows are open here, overlapping in part. Closing them all must give back the first
  // screen and the cursor place noted by StartWindows, without an error tone from the base window.
  ws.CloseAllWindows();
  EXPECT_EQ(ws.WindowCount(), 0);
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
  EXPECT_EQ(f.CursorPos(), std::make_pair(7, 9));
  EXPECT_EQ(f.screen.cursor().Shape(), start_shape);
  EXPECT_TRUE(f.pc.Cursor().visible);
  EXPECT_TRUE(f.pc.Tones().empty());
}

// Edge 5 is the bottom line. Align 8 starts the title two columns in from the left, at 12, and
// align 9 ends it two columns short of the right, at 37. The other aligns used here centre it,
// rounding down: "Odd" starts at 10 + (30 - 3) / 2 = 23. The frame line must go on at both ends of
// the title, and the cursor must not move.
TEST(WindowTitle, PlacedOnTheChosenEdgeInTheFrameColours) {
  struct Case {
    uint8_t edge, align;
    std::string title;
    int row, col;
  };
  // The window: rows 5-12, columns 10-39.
  const Case cases[] = {
      {5, 8, " Esc = HELP ", 12, 12},
      {4, 8, "Left", 5, 12},
      {4, 9, " Right ", 5, 31},  // ends at column 37
      {5, 9, "R", 12, 37},
      {4, 0, "Centre", 5, 22},
      {4, 3, "Odd", 5, 23},
      {7, 0, "Even", 5, 23},  // any edge but the bottom one means the top line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowFixture f;
    ASSERT_TRUE(f.stack.OpenWindow(5, 10, 8, 30, 0x1E, 0x1F, 4, 2));
    const vpc::ScreenShot opened = f.pc.Shot();
    const auto cursor = f.CursorPos();

    f.stack.WindowTitle(c.edge, c.align, c.title);

    const int length = static_cast<int>(c.title.size());
    EXPECT_EQ(f.pc.Text(c.row, c.col, length), c.title);
    EXPECT_EQ(f.pc.CharAt(c.row, c.col - 1), 0xCD);
    EXPECT_EQ(f.pc.CharAt(c.row, c.col + length), 0xCD);
    for (int col = 10; col <= 39; ++col) EXPECT_EQ(f.pc.AttrAt(c.row, col), 0x1F);
    ExpectSameOutside(opened, f.pc.Shot(), {c.row, c.col, 1, length});
    EXPECT_EQ(f.CursorPos(), cursor);
  }
}

TEST(WindowBox, ColorAttrPacksForegroundAndBackground) {
  // Only the low three bits of the background are kept: 14 becomes 6, giving 0x60. Unmasked, it
  // would reach the top bit of the attribute, which text modes can use for blinking.
  EXPECT_EQ(ColorAttr(0, 14), 0x60);
  EXPECT_EQ(ColorAttr(15, 1), 0x1F);
  EXPECT_EQ(ColorAttr(14, 7), 0x7E);
}

// The box covers rows 4 to 8 and columns 6 to 14, so its inside is 7 columns wide. The samples
// take each corner and points along each edge, including the cells next to corners, where an edge
// drawn one cell short would show.
TEST(WindowBox, FrameCharactersOfSomeStyles) {
  struct Case {
    uint8_t style;
    FrameChars f;
  };
  const Case cases[] = {
      {0, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
      {2, {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9}},
      {3, {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}},
      {4, {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE}},
      {5, {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    WindowFixture f;
    const vpc::ScreenShot before = f.pc.Shot();
    DrawBox(f.screen, 4, 6, 5, 9, 0x3E, 0x3F, c.style);
    auto& pc = f.pc;
    EXPECT_EQ(pc.CharAt(4, 6), c.f.top_left);
    EXPECT_EQ(pc.CharAt(4, 7), c.f.top);
    EXPECT_EQ(pc.CharAt(4, 13), c.f.top);
    EXPECT_EQ(pc.CharAt(4, 14), c.f.top_right);
    EXPECT_EQ(pc.CharAt(5, 6), c.f.left);
    EXPECT_EQ(pc.CharAt(7, 6), c.f.left);
    EXPECT_EQ(pc.CharAt(6, 14), c.f.right);
    EXPECT_EQ(pc.CharAt(8, 6), c.f.bottom_left);
    EXPECT_EQ(pc.CharAt(8, 10), c.f.bottom);
    EXPECT_EQ(pc.CharAt(8, 14), c.f.bottom_right);
    // Style 0 draws no visible frame, so its border cells take the window attribute and the frame
    // attribute goes unused.
    const uint8_t frame_attr = c.style == 0 ? 0x3E : 0x3F;
    EXPECT_EQ(pc.AttrAt(4, 6), frame_attr);
    EXPECT_EQ(pc.AttrAt(8, 14), frame_attr);
    EXPECT_EQ(pc.AttrAt(6, 6), frame_attr);
    EXPECT_EQ(pc.Text(6, 7, 7), "       ");
    EXPECT_EQ(pc.AttrAt(5, 7), 0x3E);
    EXPECT_EQ(pc.AttrAt(7, 13), 0x3E);
    ExpectSameOutside(before, f.pc.Shot(), {4, 6, 5, 9});
  }
}

}  // namespace
}  // namespace vantorel::vlu
