// The message box: placement against the cursor, its size from the lines,
// its colours from the configuration record, and what it puts back.
#include "shell/message_box.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/screen_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::DeliveredConfigRecord;

struct MessageBoxFixture : test::ScreenFixture {
  MessageBoxFixture()
      : keys(pc.runtime()), config(DeliveredConfigRecord()), box(screen, keys, config) {
    // A screen of varied cells, so that a cell put back wrongly shows.
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const auto ch = static_cast<uint8_t>('A' + (row * 7 + col) % 26);
        screen.FillRegion(static_cast<uint8_t>(row), static_cast<uint8_t>(col), 1, 1,
                          static_cast<AttrWord>((row + col) % 0x7F + 1), ch);
      }
    }
  }

  const vantorel::records::MessageBoxSettings& settings() const { return config.MessageBox; }

  KeyboardServices keys;
  vantorel::records::ConfigRecord config;
  MessageBox box;
};

TEST(MessageBox, AutomaticRowFollowsTheCursorRow) {
  // 25 rows, half 12; the box of three lines is 5 rows high.
  struct Case {
    uint8_t cursor_row;
    uint8_t lines;
    uint8_t row;
  };
  const Case cases[] = {
      {3, 3, 9},    // below the cursor, middle row at or above the screen's middle
      {20, 3, 11},  // above the cursor, middle row at or below the screen's middle
      {12, 3, 6},   // on the middle row: placed above, moving down from row 2
      {11, 3, 12},  // just above the middle: the row below the cursor
      {1, 10, 5},   // twelve rows high: its middle row 11, just above the middle
  };
  for (const Case& c : cases) {
    MessageBoxFixture f;
    for (int i = 0; i < c.lines; ++i) f.box.AddMessageLine("line");
    f.screen.cursor().SetPos(c.cursor_row, 5);
    f.box.OpenMessageBox(0, 0, c.lines, kHiddenCursor);
    EXPECT_EQ(f.settings().Row, c.row) << "cursor row " << int{c.cursor_row};
    EXPECT_EQ(f.settings().Height, c.lines + 2);
  }
}

TEST(MessageBox, SizeComesFromTheLongestLineWithAnInnerWidthOfAtLeastFive) {
  struct Case {
    int lines;
    size_t length;
    uint8_t height;
    uint8_t width;
  };
  const Case cases[] = {{0, 0, 2, 7}, {2, 3, 4, 7}, {1, 6, 3, 8}, {10, 60, 12, 62}};
  for (const Case& c : cases) {
    MessageBoxFixture f;
    for (int i = 0; i < c.lines; ++i) f.box.AddMessageLine(std::string(c.length, 'x'));
    f.box.OpenMessageBox(3, 0, static_cast<uint8_t>(c.lines), kHiddenCursor);
    EXPECT_EQ(f.settings().Height, c.height) << c.lines << " lines of " << c.length;
    EXPECT_EQ(f.settings().Width, c.width) << c.lines << " lines of " << c.length;
    // Centred: 80 div 2 - width div 2.
    EXPECT_EQ(f.settings().Column, 40 - c.width / 2);
  }
}

TEST(MessageBox, EleventhLineIsDroppedAndLongLinesAreCut) {
  MessageBoxFixture f;
  for (int i = 1; i <= 11; ++i) f.box.AddMessageLine("line " + std::to_string(i));
  EXPECT_EQ(f.box.lines_held(), 10);
  EXPECT_EQ(f.box.line(10), "line 10");
  f.box.ClearMessageLines();
  f.box.AddMessageLine(std::string(70, 'y'));
  EXPECT_EQ(f.box.line(1), std::string(60, 'y'));
  EXPECT_EQ(f.box.lines_held(), 1);
}

TEST(MessageBox, ALineNumberOutsideTheBoxReadsAsAnEmptyLine) {
  MessageBoxFixture f;
  for (int i = 1; i <= MessageBox::kMaxLines; ++i)
    f.box.AddMessageLine("line " + std::to_string(i));
  EXPECT_EQ(f.box.line(1), "line 1");
  EXPECT_EQ(f.box.line(MessageBox::kMaxLines), "line 10");
  const int bad_numbers[] = {0, -1, MessageBox::kMaxLines + 1, 255, INT_MIN, INT_MAX};
  for (const int n : bad_numbers) EXPECT_TRUE(f.box.line(n).empty()) << "line " << n;
}

TEST(MessageBox, DrawsInTheRecordsColoursAndPutsEverythingBackOnClose) {
  MessageBoxFixture f;
  f.config.MessageBox.TextFore = 0x0F;
  f.config.MessageBox.TextBack = 0x40;
  f.config.MessageBox.FrameFore = 0x02;
  f.config.MessageBox.FrameBack = 0x70;
  const vpc::ScreenShot before = f.pc.Shot();
  f.screen.SetWritePos(4, 9);
  f.screen.cursor().SetPos(22, 30);
  f.screen.cursor().SetShape(0x0607);
  f.box.AddMessageLine("First");
  f.box.AddMessageLine("Second line");
  f.box.OpenMessageBox(5, 20, 2, kHiddenCursor);

  EXPECT_EQ(f.pc.Text(6, 21, 5), "First");
  EXPECT_EQ(f.pc.Text(7, 21, 11), "Second line");
  EXPECT_EQ(f.pc.AttrAt(6, 21), 0x4F);
  EXPECT_EQ(f.pc.AttrAt(7, 31), 0x4F);
  EXPECT_EQ(f.pc.CharAt(5, 20), 0xD5);  // style 4 as delivered
  EXPECT_EQ(f.pc.AttrAt(5, 20), 0x72);
  EXPECT_EQ(f.pc.AttrAt(8, 32), 0x72);
  EXPECT_FALSE(f.pc.Cursor().visible);
  // The write position ends after the last line's text.
  EXPECT_EQ(f.WritePos(), std::make_pair(7, 32));

  f.box.CloseMessageBox();
  EXPECT_EQ(f.pc.Shot().cells, before.cells);
  EXPECT_EQ(f.WritePos(), std::make_pair(4, 9));
  EXPECT_TRUE(f.pc.Cursor().visible);
  EXPECT_EQ(f.screen.cursor().Shape(), 0x0607);
}

TEST(MessageBox, ALineCountAboveTenGivesABoxOfTwelveRowsThatTouchesNothingElse) {
  // The configuration dialogue opens a box of a stored help window's
  // height; its save buffer holds twelve rows of 62 cells.
  const uint8_t counts[] = {11, 12, 25, 255};
  for (const uint8_t count : counts) {
    SCOPED_TRACE(int{count});
    MessageBoxFixture f;
    for (int i = 1; i <= count; ++i) f.box.AddMessageLine(std::string(60, 'x'));
    const vpc::ScreenShot before = f.pc.Shot();
    f.box.OpenMessageBox(3, 0, count, kHiddenCursor);

    EXPECT_EQ(f.settings().Height, 12);
    EXPECT_EQ(f.settings().Width, 62);
    const vpc::ScreenShot open = f.pc.Shot();
    const int top = f.settings().Row, left = f.settings().Column;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool in_box = row >= top && row < top + 12 && col >= left && col < left + 62;
        if (in_box) continue;
        ASSERT_EQ(open.CharAt(row, col), before.CharAt(row, col)) << row << "," << col;
        ASSERT_EQ(open.AttrAt(row, col), before.AttrAt(row, col)) << row << "," << col;
      }
    }
    // The twelfth row is the frame's bottom, not an eleventh line.
    EXPECT_EQ(open.CharAt(top + 11, left), 0xD4);

    f.box.CloseMessageBox();
    EXPECT_EQ(f.pc.Shot().cells, before.cells);
  }
}

TEST(MessageBox, ReportErrorShowsOnlyItsOwnThreeLinesAfterAQuestion) {
  MessageBoxFixture f;
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~200 n ~200 Enter");
  EXPECT_EQ(f.box.AskQuestion({"Save the changes?", "Are you sure, Y/N? "}), 'N');
  f.box.ReportError("Unable to write file.");

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 2u);
  const vpc::ScreenShot& question = f.pc.ShotsBeforeKeys()[0];
  const vpc::ScreenShot& error = f.pc.ShotsBeforeKeys()[1];
  // The question sits against the cursor with the blinking underscore after its last line.
  const int q = f.settings().Row;  // the last box's row is the error box's: the prompt row
  EXPECT_EQ(q, 10);
  EXPECT_TRUE(test::Shows(question, "Are you sure, Y/N? _"));
  EXPECT_NE(error.Row(11).find(MessageBox::kProductLine), std::string::npos);
  EXPECT_NE(error.Row(12).find("Unable to write file."), std::string::npos);
  EXPECT_NE(error.Row(13).find("Press any key to continue_"), std::string::npos);
  EXPECT_NE(error.Row(14).find("\u2558"), std::string::npos);  // the bottom of a 5-row box
  // The underscore blinks in the text colours.
  const size_t underscore = error.Text(13, 1, 80).find("continue_") + 9;
  EXPECT_EQ(error.AttrAt(13, static_cast<int>(underscore)), 0x50 | 0x80);
  // The cursor is visible again after the press-any-key box.
  EXPECT_TRUE(f.pc.Cursor().visible);
}

TEST(MessageBox, PressAnyKeyShowsEveryLineSinceTheLastClear) {
  MessageBoxFixture f;
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~200 Esc");
  f.box.AddMessageLine("One");
  f.box.AddMessageLine("Two");
  f.box.PressAnyKey();
  const vpc::ScreenShot& shot = f.pc.ShotsBeforeKeys().at(0);
  EXPECT_NE(shot.Row(11).find("One"), std::string::npos);
  EXPECT_NE(shot.Row(12).find("Two"), std::string::npos);
  EXPECT_NE(shot.Row(13).find("Press any key to continue_"), std::string::npos);
  // One beep before the wait.
  ASSERT_EQ(f.pc.Tones().size(), 1u);
  EXPECT_EQ(f.pc.Tones()[0].frequency_hz, 880u);
  EXPECT_EQ(f.pc.Tones()[0].length_micros, 110000);
}

}  // namespace
}  // namespace vantorel::vlu
