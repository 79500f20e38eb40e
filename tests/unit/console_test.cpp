// The run-time console: text in a window, written into video memory.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"

namespace vantorel::vpc {
namespace {

// A 10 x 4 window at columns 11-20, rows 6-9 on a screen filled with dots in
// 70h, so any cell the console touches outside the window shows.
struct WindowFixture : ::testing::Test {
  static constexpr int kLeft = 11, kTop = 6, kRight = 20, kBottom = 9;

  WindowFixture() {
    auto cells = pc.pc().memory().Raw(pc.pc().video().ScreenLinear(), 80 * 25 * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = '.';
      cells[i + 1] = 0x70;
    }
    con.SetWindow(kLeft, kTop, kRight, kBottom);
    con.text_attr = 0x1E;
    con.ClearScreen();
  }

  static bool InWindow(int row, int column) {
    return row >= kTop && row <= kBottom && column >= kLeft && column <= kRight;
  }
  void ExpectOutsideUntouched() {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (InWindow(row, column)) continue;
        ASSERT_EQ(pc.CharAt(row, column), '.') << row << "," << column;
        ASSERT_EQ(pc.AttrAt(row, column), 0x70) << row << "," << column;
      }
    }
  }
  // Row `y` of the window (1-based).
  std::string WindowRow(int y) { return pc.Text(kTop + y - 1, kLeft, kRight - kLeft + 1); }
  void ExpectCursorAt(int x, int y) {
    EXPECT_EQ(con.WhereX(), x);
    EXPECT_EQ(con.WhereY(), y);
    EXPECT_EQ(pc.Cursor().column, kLeft + x - 2);  // the hardware cursor, 0-based
    EXPECT_EQ(pc.Cursor().row, kTop + y - 2);
  }

  HeadlessPc pc;
  Console& con = pc.runtime().console();
};

TEST_F(WindowFixture, ClearScreenClearsOnlyTheWindow) {
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(WindowRow(y), std::string(10, ' '));
  for (int y = 1; y <= 4; ++y) {
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(pc.AttrAt(kTop + y - 1, kLeft + x - 1), 0x1E);
  }
  ExpectCursorAt(1, 1);
  ExpectOutsideUntouched();
}

TEST_F(WindowFixture, TextLandsInTheAttributeAndWrapsAtTheRightEdge) {
  con.GotoXY(4, 2);
  con.text_attr = 0x4F;
  con.Write("0123456789AB");
  EXPECT_EQ(WindowRow(2), "   0123456");
  EXPECT_EQ(WindowRow(3), "789AB     ");
  EXPECT_EQ(pc.AttrAt(kTop + 1, kLeft + 3), 0x4F);
  EXPECT_EQ(pc.AttrAt(kTop + 2, kLeft + 4), 0x4F);
  EXPECT_EQ(pc.AttrAt(kTop + 2, kLeft + 5), 0x1E);  // past the text
  ExpectCursorAt(6, 3);
  ExpectOutsideUntouched();
}

TEST_F(WindowFixture, WindowScrollsAtItsBottomOnly) {
  con.WriteLine("one");
  con.WriteLine("two");
  con.WriteLine("three");
  con.Write("four");
  ExpectCursorAt(5, 4);
  con.text_attr = 0x2A;
  con.WriteLine("");  // the new line comes in the current attribute
  EXPECT_EQ(WindowRow(1), "two       ");
  EXPECT_EQ(WindowRow(2), "three     ");
  EXPECT_EQ(WindowRow(3), "four      ");
  EXPECT_EQ(WindowRow(4), std::string(10, ' '));
  EXPECT_EQ(pc.AttrAt(kBottom, kLeft), 0x2A);
  ExpectCursorAt(1, 4);

  // Filling the bottom row to the right edge scrolls once more.
  con.Write("0123456789");
  EXPECT_EQ(WindowRow(3), "0123456789");
  EXPECT_EQ(WindowRow(4), std::string(10, ' '));
  ExpectCursorAt(1, 4);
  ExpectOutsideUntouched();
}

struct MoveCase {
  const char* name;
  int x, y;  // start
  const char* text;
  int end_x, end_y;
  std::string row1;  // the window's first row afterwards, without trailing blanks
};

// CR, LF and BS move the cursor within the window and write nothing.
const MoveCase kMoves[] = {
    {"cr", 5, 2, "\r", 1, 2, ""},
    {"lf_keeps_column", 5, 2, "\n", 5, 3, ""},
    {"bs", 5, 2, "\b", 4, 2, ""},
    {"bs_at_left_edge", 1, 2, "\b", 1, 2, ""},
    {"crlf", 7, 3, "\r\n", 1, 4, ""},
    {"lf_at_bottom_scrolls", 3, 4, "\n", 3, 4, ""},
    {"bs_does_not_erase", 1, 1, "ab\b", 2, 1, "ab"},
};

TEST_F(WindowFixture, ControlCharactersMoveTheCursor) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    con.ClearScreen();
    con.GotoXY(static_cast<uint8_t>(c.x), static_cast<uint8_t>(c.y));
    con.Write(c.text);
    ExpectCursorAt(c.end_x, c.end_y);
    EXPECT_EQ(WindowRow(1), c.row1 + std::string(10 - c.row1.size(), ' '));
  }
  ExpectOutsideUntouched();
}

TEST_F(WindowFixture, GotoXYIsRelativeToTheWindowAndIgnoresPlacesOutsideIt) {
  con.GotoXY(3, 2);
  ExpectCursorAt(3, 2);
  con.GotoXY(11, 1);
  con.GotoXY(1, 5);
  con.GotoXY(0, 1);
  ExpectCursorAt(3, 2);
  con.GotoXY(10, 4);
  ExpectCursorAt(10, 4);
}

TEST_F(WindowFixture, BellGoesToTheSpeaker) {
  con.GotoXY(2, 2);
  con.Write("\a");
  ASSERT_EQ(pc.Tones().size(), 1u);
  EXPECT_EQ(pc.Tones()[0].frequency_hz, 896u);
  EXPECT_EQ(WindowRow(2), std::string(10, ' '));
  ExpectCursorAt(2, 2);
}

// Puts a key word into the BIOS buffer the way a program stuffs a key.
void StuffKey(Memory& mem, uint16_t word) {
  const uint16_t tail = mem.Read16(bda::kKeyBufferTail);
  mem.Write16(bda::kBase + tail, word);
  mem.Write16(bda::kKeyBufferTail, static_cast<uint16_t>(tail + 2));
}

// An extended key reads as 0 and then its scan code; a plain key as its character.
TEST(ConsoleKeys, ExtendedKeyReadsAsZeroThenScanCode) {
  HeadlessPc pc;
  Console& con = pc.runtime().console();
  EXPECT_FALSE(con.KeyPressed());
  StuffKey(pc.pc().memory(), 0x3B00);  // F1
  StuffKey(pc.pc().memory(), 0x1E61);  // a
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadKey(), 0x00);
  EXPECT_TRUE(con.KeyPressed());  // the scan code is still to come
  EXPECT_EQ(con.ReadKey(), 0x3B);
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_FALSE(con.KeyPressed());
}

// The colour adapter shows snow when video memory is touched while it draws;
// with the snow check the console writes only in retraces.
TEST(ConsoleSnow, SnowCheckWritesOnlyDuringRetrace) {
  for (bool check : {true, false}) {
    SCOPED_TRACE(check ? "check_snow on" : "check_snow off");
    HeadlessPc pc(*FindProfile("cga"));
    Console& con = pc.runtime().console();
    con.check_snow = check;
    con.text_attr = 0x1F;
    con.GotoXY(3, 5);
    con.Write("Snow");
    EXPECT_EQ(pc.Text(5, 3, 4), "Snow");
    EXPECT_EQ(pc.AttrAt(5, 6), 0x1F);
    if (check) {
      EXPECT_EQ(pc.pc().SnowAccesses(), 0u);
    } else {
      EXPECT_GT(pc.pc().SnowAccesses(), 0u);
    }
  }
}

// A monochrome adapter has no status port at 3DAh; the snow switch must not
// make the console wait for a retrace that never comes.
TEST(ConsoleSnow, SnowCheckOnAMonochromeScreenStillWrites) {
  HeadlessPc pc(*FindProfile("mda"));
  Console& con = pc.runtime().console();
  con.check_snow = true;
  con.Write("mono");
  EXPECT_EQ(pc.Text(1, 1, 4), "mono");
}

}  // namespace
}  // namespace vantorel::vpc
