/*
 * Drives the screen routines on a simulated PC and compares the cells, attributes, write position
 * and cursor they leave behind with expected values. Rows and columns count from 1, and each cell
 * is a character byte followed by an attribute byte. The first group of tests covers what the
 * operations put on the screen and where they leave the write position, which later writes
 * continue from. The second group runs on a CGA and counts reads of the video status port, to show
 * how often each operation waits for a retrace and that no access causes snow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/bios_data_area.hpp"
#include "support/screen_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::Profile;
using test::ScreenFixture;

class ScreenOps : public ::testing::Test {
 protected:
  // Must be declared before the two references below, which bind to its parts. GoogleTest builds a
  // new fixture for each test, so every test starts on an untouched screen with attribute 0x07.
  ScreenFixture f;
  Screen& s = f.screen;
  vpc::HeadlessPc& pc = f.pc;

  std::pair<int, int> WritePos() { return f.WritePos(); }
};

TEST_F(ScreenOps, WriteTextStoresCharactersAndAttributeAndMovesWritePos) {
  s.WriteText(3, 5, 0x1E, "Hello");
  EXPECT_EQ(pc.Text(3, 5, 5), "Hello");
  for (int c = 5; c < 10; ++c) EXPECT_EQ(pc.AttrAt(3, c), 0x1E);
  // The cell after the text keeps the attribute of the untouched screen, so the write stopped at
  // column 9.
  EXPECT_EQ(pc.AttrAt(3, 10), 0x07);
  EXPECT_EQ(WritePos(), std::make_pair(3, 10));
  s.WriteTextAtPos(0x2F, "!?");
  EXPECT_EQ(pc.Text(3, 10, 2), "!?");
  EXPECT_EQ(pc.AttrAt(3, 11), 0x2F);
  EXPECT_EQ(WritePos(), std::make_pair(3, 12));
}

TEST_F(ScreenOps, EmptyTexts) {
  s.SetWritePos(7, 7);
  // An empty text still sets the write position to the given place, here (4,9), but leaves the
  // attribute of that cell alone.
  s.WriteText(4, 9, 0x70, "");
  EXPECT_EQ(WritePos(), std::make_pair(4, 9));
  EXPECT_EQ(pc.AttrAt(4, 9), 0x07);
  s.WriteTextAtPos(0x70, "");
  EXPECT_EQ(WritePos(), std::make_pair(4, 9));
}

TEST_F(ScreenOps, TextPastTheRowContinuesOnTheNextRow) {
  // Columns 78 to 80 take three characters; the other two go to columns 1 and 2 of row 3, and the
  // write position follows at column 3.
  s.WriteText(2, 78, 0x4F, "ABCDE");
  EXPECT_EQ(pc.Text(2, 78, 3), "ABC");
  EXPECT_EQ(pc.Text(3, 1, 2), "DE");
  EXPECT_EQ(pc.AttrAt(3, 2), 0x4F);
  EXPECT_EQ(WritePos(), std::make_pair(3, 3));
}

TEST_F(ScreenOps, CharactersOnlyKeepsTheAttributes) {
  s.FillRegion(1, 1, 1, 10, 0x35, '.');
  s.WriteText(1, 2, kCharsOnly, "xyz");
  EXPECT_EQ(pc.Text(1, 1, 5), ".xyz.");
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(pc.AttrAt(1, c), 0x35);
  s.SetWritePos(9, 9);
  // With no attribute to store, painting does nothing at all: even the write position stays at
  // (9,9).
  s.PaintRegion(1, 1, 1, 10, kCharsOnly);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(pc.AttrAt(1, c), 0x35);
  EXPECT_EQ(WritePos(), std::make_pair(9, 9));
  s.FillRegion(1, 1, 1, 3, kCharsOnly, '#');
  EXPECT_EQ(pc.Text(1, 1, 4), "###z");
  EXPECT_EQ(pc.AttrAt(1, 1), 0x35);
}

TEST_F(ScreenOps, CentringPutsTheOddCellOnTheRight) {
  struct Case {
    size_t length;
    int column;
  };
  // The start column is 1 plus half the free cells, rounded down. For 21 characters 59 cells are
  // free: 29 go to the left, 30 to the right, and the text starts at column 30.
  for (Case c : {Case{20, 31}, Case{21, 30}, Case{80, 1}, Case{1, 40}}) {
    const std::string text(c.length, 'C');
    // Clears the text of the previous case, which would otherwise be found left of a shorter one.
    s.FillRegion(13, 1, 1, 80, 0x07, ' ');
    s.WriteTextCentred(13, 1, 80, 0x07, text);
    EXPECT_EQ(pc.CharAt(13, c.column), 'C') << c.length;
    if (c.column > 1) {
      EXPECT_EQ(pc.CharAt(13, c.column - 1), ' ') << c.length;
    }
    // A text that fills the row to column 80 leaves the write position at column 1 of row 14, as
    // the 80-character case does. With 20 characters from column 31 it stays in row 13, at column
    // 51.
    EXPECT_EQ(WritePos(), std::make_pair(13 + (c.column + static_cast<int>(c.length) > 80),
                                         (c.column - 1 + static_cast<int>(c.length)) % 80 + 1));
  }
}

TEST_F(ScreenOps, FillAndPaintRegions) {
  s.FillRegion(5, 10, 3, 4, 0x1F, 0xB1);
  for (int r = 5; r <= 7; ++r) {
    for (int c = 10; c <= 13; ++c) {
      EXPECT_EQ(pc.CharAt(r, c), 0xB1);
      EXPECT_EQ(pc.AttrAt(r, c), 0x1F);
    }
    EXPECT_EQ(pc.AttrAt(r, 14), 0x07);
    EXPECT_EQ(pc.AttrAt(r, 9), 0x07);
  }
  EXPECT_EQ(pc.AttrAt(8, 10), 0x07);
  // After a fill the write position is just past the last cell: the region ends at row 7, column
  // 13.
  EXPECT_EQ(WritePos(), std::make_pair(7, 14));

  s.PaintRegion(6, 11, 2, 2, 0x70);
  EXPECT_EQ(pc.AttrAt(6, 11), 0x70);
  EXPECT_EQ(pc.AttrAt(7, 12), 0x70);
  EXPECT_EQ(pc.CharAt(7, 12), 0xB1);
  EXPECT_EQ(pc.AttrAt(6, 13), 0x1F);
  EXPECT_EQ(WritePos(), std::make_pair(7, 13));
  EXPECT_EQ(s.ReadAttr(6, 11), 0x70);
}

TEST_F(ScreenOps, FillWithNoRowsOrColumnsOnlyMovesWritePos) {
  const vpc::ScreenShot before = pc.Shot();
  // With no rows or no columns no cell changes, but the write position still moves to the region's
  // top left corner.
  s.FillRegion(10, 20, 0, 5, 0x4E, 'X');
  EXPECT_EQ(WritePos(), std::make_pair(10, 20));
  s.FillRegion(11, 21, 5, 0, 0x4E, 'X');
  EXPECT_EQ(WritePos(), std::make_pair(11, 21));
  EXPECT_EQ(pc.Shot().cells, before.cells);
}

TEST_F(ScreenOps, SaveAndRestoreRoundTrip) {
  for (int r = 1; r <= 25; ++r)
    s.WriteText(r, 1, static_cast<AttrWord>(r), std::string(80, 'a' + r % 26));
  // Three rows of 20 cells at two bytes each make 120 bytes. Bytes 118 and 119 are the last cell,
  // in row 6.
  std::vector<uint8_t> buf(Screen::RegionBytes(3, 20));
  EXPECT_EQ(buf.size(), 120u);
  s.SetWritePos(1, 1);
  s.SaveRegion(4, 30, 3, 20, buf);
  EXPECT_EQ(buf[0], 'a' + 4);
  EXPECT_EQ(buf[1], 4);
  EXPECT_EQ(buf[118], 'a' + 6);
  EXPECT_EQ(buf[119], 6);
  // Overwrites the region, so that the old contents can only come back from the buffer.
  s.FillRegion(4, 30, 3, 20, 0x70, ' ');
  s.SetWritePos(1, 1);
  s.RestoreRegion(4, 30, 3, 20, buf);
  for (int r = 4; r <= 6; ++r) {
    EXPECT_EQ(pc.Text(r, 30, 20), std::string(20, 'a' + r % 26));
    EXPECT_EQ(pc.AttrAt(r, 30), r);
    EXPECT_EQ(pc.AttrAt(r, 49), r);
  }
  // The position was set to (1,1) before the save and again before the restore; neither of them
  // moves it.
  EXPECT_EQ(WritePos(), std::make_pair(1, 1));
}

TEST_F(ScreenOps, RegionBuffersInTheMachinesMemoryAtAFarAddress) {
  for (int r = 1; r <= 25; ++r)
    s.WriteText(r, 1, static_cast<AttrWord>(r), std::string(80, 'a' + r % 26));
  // Segment 0x2000 with offset 5 is linear address 0x20005. One byte more than the region's 120 is
  // read there, to catch a save that runs too far.
  const vpc::FarPtr at{0x2000, 0x0005};
  s.SaveRegion(4, 30, 3, 20, at);
  const auto bytes = pc.pc().memory().Raw(at.Linear(), 121);
  EXPECT_EQ(bytes[0], 'a' + 4);
  EXPECT_EQ(bytes[1], 4);
  EXPECT_EQ(bytes[118], 'a' + 6);
  EXPECT_EQ(bytes[119], 6);
  EXPECT_EQ(bytes[120], 0);  // nothing past the region
  s.FillRegion(4, 30, 3, 20, 0x70, ' ');
  s.RestoreRegion(4, 30, 3, 20, at);
  for (int r = 4; r <= 6; ++r) {
    EXPECT_EQ(pc.Text(r, 30, 20), std::string(20, 'a' + r % 26));
    EXPECT_EQ(pc.AttrAt(r, 49), r);
  }
}

TEST_F(ScreenOps, ScrollsMoveRowsAndBlankTheVacatedOne) {
  for (int r = 1; r <= 5; ++r) s.WriteText(r, 1, 0x07, std::string(10, '0' + r));
  // The region is rows 2 to 4, columns 3 to 7. Row 2 takes those five cells from row 3 and keeps
  // its own outside them, which gives 22, 33333, 222. The write position ends at the start of the
  // blanked row.
  s.ScrollRegionUp(2, 3, 3, 5, 0x1E);
  EXPECT_EQ(pc.Text(1, 1, 10), "1111111111");
  EXPECT_EQ(pc.Text(2, 1, 10), "2233333222");
  EXPECT_EQ(pc.Text(3, 1, 10), "3344444333");
  EXPECT_EQ(pc.Text(4, 1, 10), "44     444");
  EXPECT_EQ(pc.AttrAt(4, 3), 0x1E);
  EXPECT_EQ(pc.AttrAt(4, 8), 0x07);
  EXPECT_EQ(WritePos(), std::make_pair(4, 3));

  // Going down, the blanked row is the top one, so the write position ends at (1,1). Column 3 lies
  // outside the region and keeps what the first scroll left there.
  s.ScrollRegionDown(1, 1, 3, 2, 0x2A);
  EXPECT_EQ(pc.Text(1, 1, 3), "  1");
  EXPECT_EQ(pc.Text(2, 1, 3), "113");
  EXPECT_EQ(pc.Text(3, 1, 3), "224");
  EXPECT_EQ(pc.AttrAt(1, 1), 0x2A);
  EXPECT_EQ(WritePos(), std::make_pair(1, 1));
}

TEST_F(ScreenOps, ScrollOfOneRowOnlyBlanksIt) {
  s.WriteText(8, 1, 0x07, "keep");
  s.WriteText(9, 1, 0x07, "gone");
  s.WriteText(10, 1, 0x07, "stay");
  s.ScrollRegionUp(9, 1, 1, 4, 0x30);
  EXPECT_EQ(pc.Text(8, 1, 4), "keep");
  EXPECT_EQ(pc.Text(9, 1, 4), "    ");
  EXPECT_EQ(pc.AttrAt(9, 1), 0x30);
  EXPECT_EQ(pc.Text(10, 1, 4), "stay");
  s.SetWritePos(2, 2);
  // With no rows a scroll returns without moving the write position, unlike a fill of no rows.
  s.ScrollRegionUp(9, 1, 0, 4, 0x30);
  EXPECT_EQ(WritePos(), std::make_pair(2, 2));
}

TEST_F(ScreenOps, NewLineMovesDownThenScrollsOnTheLastRow) {
  s.SetWritePos(24, 40);
  s.WriteNewLine();
  EXPECT_EQ(WritePos(), std::make_pair(25, 1));
  s.WriteText(1, 1, 0x07, "top");
  s.WriteText(25, 1, 0x07, "bottom");
  // The row that a new line brings in at the bottom is blanked with this attribute over the full
  // width, not with that of the last text.
  s.state().ScrollAttr = 0x4F;
  s.SetWritePos(25, 30);
  s.WriteNewLine();
  EXPECT_EQ(pc.Text(24, 1, 6), "bottom");
  EXPECT_EQ(pc.Text(25, 1, 6), "      ");
  EXPECT_EQ(pc.AttrAt(25, 80), 0x4F);
  EXPECT_NE(pc.Text(1, 1, 3), "top");
  EXPECT_EQ(WritePos(), std::make_pair(25, 1));
}

TEST_F(ScreenOps, CursorPositionAndShape) {
  s.cursor().SetPos(12, 34);
  EXPECT_EQ(s.cursor().Row(), 12);
  EXPECT_EQ(s.cursor().Col(), 34);
  // The machine counts the cursor's row and column from 0, the Cursor class from 1.
  EXPECT_EQ(pc.Cursor().row, 11);
  EXPECT_EQ(pc.Cursor().column, 33);
  s.SetWritePos(20, 5);
  s.CursorToWritePos();
  EXPECT_EQ(s.cursor().Row(), 20);
  EXPECT_EQ(s.cursor().Col(), 5);
  s.cursor().SetPos(3, 4);
  s.WritePosFromCursor();
  EXPECT_EQ(WritePos(), std::make_pair(3, 4));

  s.cursor().SetShape(0x0D0E);
  EXPECT_EQ(s.cursor().Shape(), 0x0D0E);
  // Visibility is bit 0x2000 of the shape word: 0x0D0E becomes 0x2D0E and the cursor is hidden.
  // Clearing the bit brings back the same shape, since the scan lines are kept.
  s.cursor().SetVisibility(0x2000);
  EXPECT_EQ(s.cursor().Shape(), 0x2D0E);
  EXPECT_FALSE(pc.Cursor().visible);
  s.cursor().SetVisibility(0);
  EXPECT_EQ(s.cursor().Shape(), 0x0D0E);
  EXPECT_TRUE(pc.Cursor().visible);
}

// The retrace wait on the snowy adapter.
class SnowCheck : public ::testing::Test {
 protected:
  // The processor can be chosen because the number of waits in a scroll depends on it.
  static vpc::MachineProfile Cga(vpc::CpuClass cpu = vpc::CpuClass::k8086) {
    auto p = Profile("cga");
    p.cpu = cpu;
    return p;
  }
  static uint64_t Reads(ScreenFixture& f) { return f.pc.pc().retrace().Reads(); }
  // Reads the status port until a vertical retrace has just begun.
  static void IntoVerticalRetrace(ScreenFixture& f) {
    // Bit 0x08 of the port is set during a vertical retrace. The first loop leaves one already
    // under way, which might be nearly over; the second stops at the start of the next, with its
    // full length ahead.
    while (f.pc.pc().In(0x3DA) & 0x08) {
    }
    while (!(f.pc.pc().In(0x3DA) & 0x08)) {
    }
  }
  // Calls the writing, filling, painting, saving, scrolling and restoring operations, with and
  // without attributes. The first text has 92 characters from column 5, so 16 run on to row 3. The
  // region is saved before the scrolls and restored elsewhere, so an error in the saved cells
  // would show in the final picture.
  static void Exercise(Screen& s) {
    std::vector<uint8_t> buf(Screen::RegionBytes(6, 30));
    s.WriteText(2, 5, 0x1F,
                "Snow-checked text that runs past the end of its row " + std::string(40, '*'));
    s.WriteText(4, 1, kCharsOnly, "characters only");
    s.FillRegion(6, 10, 6, 30, 0x2E, 0xB2);
    s.FillRegion(7, 12, 2, 5, kCharsOnly, '+');
    s.PaintRegion(8, 20, 3, 10, 0x4F);
    s.SaveRegion(5, 8, 6, 30, buf);
    s.ScrollRegionUp(6, 10, 6, 30, 0x07);
    s.ScrollRegionDown(1, 1, 12, 80, 0x13);
    s.RestoreRegion(14, 40, 6, 30, buf);
    (void)s.ReadAttr(15, 41);
  }
};

TEST_F(SnowCheck, CheckedAccessLeavesTheSameCellsWithoutSnow) {
  ScreenFixture checked(Cga());
  ScreenFixture unchecked(Cga());
  ASSERT_EQ(checked.screen.state().SnowCheck, 1);
  // Switched off before anything is drawn, so the two machines differ in nothing but the check.
  unchecked.screen.state().SnowCheck = 0;

  Exercise(checked.screen);
  Exercise(unchecked.screen);

  EXPECT_EQ(checked.pc.Shot().cells, unchecked.pc.Shot().cells);
  EXPECT_EQ(checked.screen.state().WritePos, unchecked.screen.state().WritePos);
  EXPECT_EQ(checked.pc.pc().SnowAccesses(), 0u);
  // The unchecked run must cause snow; otherwise the zero of the checked run would prove nothing.
  EXPECT_GT(unchecked.pc.pc().SnowAccesses(), 0u);
  EXPECT_GT(Reads(checked), 0u);
  EXPECT_EQ(Reads(unchecked), 0u);
  // Interrupts must be enabled again once the checked accesses are done.
  EXPECT_TRUE(checked.pc.pc().cpu().InterruptsEnabled());
}

TEST_F(SnowCheck, TextInAVerticalRetraceGoesAtOnceWhenItFits) {
  struct Case {
    AttrWord attr;
    size_t length;
    uint64_t reads;
  };
  // 144 cells (128 characters only) fit in one retrace; one more takes its own look first.
  for (Case c : {Case{0x07, 144, 1}, Case{0x07, 145, 2}, Case{kCharsOnly, 128, 1},
                 Case{kCharsOnly, 129, 2}}) {
    ScreenFixture f(Cga());
    IntoVerticalRetrace(f);
    // Getting into the retrace reads the port as well, so only the difference from here counts.
    const uint64_t before = Reads(f);
    f.screen.WriteText(1, 1, c.attr, std::string(c.length, 'v'));
    EXPECT_EQ(Reads(f) - before, c.reads) << c.length;
    EXPECT_EQ(f.pc.pc().SnowAccesses(), 0u);
  }
}

TEST_F(SnowCheck, FillFinishesItsRowInAVerticalRetraceButPaintWaitsPerByte) {
  ScreenFixture f(Cga());
  IntoVerticalRetrace(f);
  uint64_t before = Reads(f);
  // One look at the port covers all 80 cells, while painting and the fill with characters only
  // look once for each of their 20 cells.
  f.screen.FillRegion(1, 1, 1, 80, 0x1F, ' ');
  EXPECT_EQ(Reads(f) - before, 1u);
  // Each operation gets a new retrace, so the time used by the one before does not change its
  // count.
  IntoVerticalRetrace(f);
  before = Reads(f);
  f.screen.PaintRegion(2, 1, 1, 20, 0x1F);
  EXPECT_EQ(Reads(f) - before, 20u);
  IntoVerticalRetrace(f);
  before = Reads(f);
  f.screen.FillRegion(3, 1, 1, 20, kCharsOnly, '-');
  EXPECT_EQ(Reads(f) - before, 20u);
}

TEST_F(SnowCheck, OutsideTheRetraceEveryAccessWaitsForAHorizontalRetrace) {
  // A fresh machine starts at the top of the visible lines, where each wait
  // runs to the next horizontal retrace: one scan line of status reads.
  constexpr uint64_t kLine = vpc::RetraceStatus::kReadsPerLine;
  ScreenFixture text(Cga());
  text.screen.WriteText(1, 1, 0x07, "abcde");
  // Five characters wait five times, each for one full scan line of reads.
  EXPECT_EQ(Reads(text), 5 * kLine);

  // Scrolling 2 rows of 10: 10 cells move and 10 are blanked. From the 80286
  // on a move waits once; before it, once for the read and once for the write.
  ScreenFixture at(Cga(vpc::CpuClass::k80286));
  at.screen.ScrollRegionUp(1, 1, 2, 10, 0x07);
  EXPECT_EQ(Reads(at), (10 + 10) * kLine);
  ScreenFixture xt(Cga(vpc::CpuClass::k8086));
  xt.screen.ScrollRegionUp(1, 1, 2, 10, 0x07);
  EXPECT_EQ(Reads(xt), (2 * 10 + 10) * kLine);
}

}  // namespace
}  // namespace vantorel::vlu
