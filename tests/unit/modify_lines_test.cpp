// The configuration dialogue's line output on the plain DOS screen: lines
// written over the cursor's row in that row's colours, the new line that
// scrolls the screen, the test for a waiting Esc and the program's end.
#include "modify/modify_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/key_strokes.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"

namespace vantorel::vlu {
namespace {

// A run's services on a headless machine with the screen layer started, and
// the screen covered with a pattern in which every cell has its own
// character and colour.
struct LinesFixture {
  // Detect runs first because the loops take their limits from the screen state through Rows and
  // Cols. The pattern is then written straight into video memory, so the tests compare against
  // cells that ModifyLines had no part in.
  LinesFixture() : utility(pc.runtime()), lines(utility.services()) {
    ScreenDetector(screen()).Detect();
    for (int row = 1; row <= Rows(); ++row) {
      for (int col = 1; col <= Cols(); ++col) {
        // A cell is two bytes, character then attribute, and the 1-based row and column are made
        // 0-based here. With 80 columns, row 2 column 1 lies at offset (1 * 80 + 0) * 2 = 160.
        const uint32_t at = pc.pc().video().ScreenLinear() +
                            static_cast<uint32_t>(((row - 1) * Cols() + (col - 1)) * 2);
        pc.pc().memory().Write8(at, PatternChar(row, col));
        pc.pc().memory().Write8(at + 1, PatternAttr(row, col));
      }
    }
  }

  // Neighbouring columns differ by one letter and neighbouring rows by seven, so a row shifted up,
  // down or sideways by one no longer matches. Row 1 column 1 gives 8 % 26 = 8, the letter I.
  static uint8_t PatternChar(int row, int col) {
    return static_cast<uint8_t>('A' + (row * 7 + col) % 26);
  }
  // The remainder is 0 to 126, so the attribute lies between 1 and 0x7F: never zero, and never
  // with the top bit set. Row 1 column 1 gives 1 + 16 = 17.
  static uint8_t PatternAttr(int row, int col) {
    return static_cast<uint8_t>(1 + (row * 13 + col * 3) % 0x7F);
  }

  Services& services() { return utility.services(); }
  Screen& screen() { return services().screen; }
  int Rows() { return screen().state().ScreenRows; }
  int Cols() { return screen().state().ScreenCols; }
  // The cursor as (row, column), 1-based.
  std::pair<int, int> Cursor() { return {pc.Cursor().row + 1, pc.Cursor().column + 1}; }
  std::pair<int, int> WritePos() { return {screen().WritePosRow(), screen().WritePosCol()}; }
  void PutCursor(int row, int col) {
    screen().cursor().SetPos(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the first wrong cell
  // ends the row's check and the test goes on.
  void ExpectRowAttributesKept(int row) {
    for (int col = 1; col <= Cols(); ++col) {
      ASSERT_EQ(pc.AttrAt(row, col), PatternAttr(row, col)) << "row " << row << " column " << col;
    }
  }
  void ExpectRowUntouched(int row) {
    for (int col = 1; col <= Cols(); ++col) {
      ASSERT_EQ(pc.CharAt(row, col), PatternChar(row, col)) << "row " << row << " column " << col;
      ASSERT_EQ(pc.AttrAt(row, col), PatternAttr(row, col)) << "row " << row << " column " << col;
    }
  }
  // The events go to the keyboard at once instead of through a timed script, so the keys are
  // already waiting when the code under test looks. An unknown key name stops here before the
  // empty optional is read.
  void Press(std::string_view name) {
    const std::optional<vpc::KeyStroke> stroke = vpc::StrokeByName(name);
    ASSERT_TRUE(stroke) << name;
    for (const vpc::KeyEvent& e : vpc::StrokeEvents(*stroke)) pc.pc().keyboard().Deliver(e);
  }

  // Members are built in this order: utility needs the runtime of pc, and lines needs the services
  // of utility. Moving one of them would hand out a reference to something not yet constructed.
  vpc::HeadlessPc pc;
  Utility utility;
  ModifyLines lines;
};

TEST(ModifyLines, ShowLineReplacesTheCursorRowsCharactersAndKeepsItsColours) {
  struct Case {
    const char* name;
    int row;
    int cursor_col;
    std::string text;
  };
  const Case cases[] = {
      {"a question over a full row, cursor mid-row", 12, 40,
       "Save VLU.EXE onto current directory of which drive, A/B/C/D/E ?"},
      {"a short line, cursor at the row's end", 5, 80, "Ok"},
      {"the top row, cursor at its start", 1, 1, "Current HELP hot key is: ?. New key? "},
      {"the last row", 25, 17, "Default record not found."},
      {"no text at all", 8, 33, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesFixture f;
    f.PutCursor(c.row, c.cursor_col);
    f.lines.ShowLine(c.text);
    // The subtraction is unsigned, so a case's text must not be longer than the row. "Ok" leaves
    // 78 blanks and the empty text 80.
    const std::string blank(static_cast<size_t>(f.Cols()) - c.text.size(), ' ');
    EXPECT_EQ(f.pc.Text(c.row, 1, f.Cols()), c.text + blank);
    f.ExpectRowAttributesKept(c.row);
    // The top row has no row above it and the last none below, so those neighbours are skipped.
    if (c.row > 1) f.ExpectRowUntouched(c.row - 1);
    if (c.row < f.Rows()) f.ExpectRowUntouched(c.row + 1);
    const std::pair<int, int> after{c.row, static_cast<int>(c.text.size()) + 1};
    EXPECT_EQ(f.Cursor(), after);
    EXPECT_EQ(f.WritePos(), after);
  }
}

TEST(ModifyLines, ASecondLineOnTheSameRowLeavesNothingOfALongerFirst) {
  LinesFixture f;
  f.PutCursor(10, 1);
  f.lines.ShowLine("Loading/scanning C:\\VANTOREL\\VLU.EXE program file. ");
  f.lines.ShowLine("Ok, Y/N? ");
  // The second text has 9 characters, which leaves 71 blanks in a row of 80 and the cursor at
  // column 10.
  EXPECT_EQ(f.pc.Text(10, 1, f.Cols()), "Ok, Y/N? " + std::string(71, ' '));
  f.ExpectRowAttributesKept(10);
  EXPECT_EQ(f.Cursor(), std::make_pair(10, 10));
}

TEST(ModifyLines, ClearLineBlanksTheRowAndPutsCursorAndWritePositionAtItsStart) {
  const int cursor_cols[] = {1, 37, 80};
  for (int col : cursor_cols) {
    SCOPED_TRACE(col);
    LinesFixture f;
    f.PutCursor(14, col);
    // With the write position on row 3 and the cursor on row 14, blanking the wrong row would show
    // that the line was taken from the write position.
    f.screen().SetWritePos(3, 9);  // somewhere else entirely
    f.lines.ClearLine();
    EXPECT_EQ(f.pc.Text(14, 1, f.Cols()), std::string(80, ' '));
    f.ExpectRowAttributesKept(14);
    f.ExpectRowUntouched(13);
    f.ExpectRowUntouched(15);
    EXPECT_EQ(f.Cursor(), std::make_pair(14, 1));
    EXPECT_EQ(f.WritePos(), std::make_pair(14, 1));
  }
}

TEST(ModifyLines, NewLineInsideTheScreenMovesToTheNextRowWithoutScrolling) {
  LinesFixture f;
  f.PutCursor(7, 20);
  f.screen().WritePosFromCursor();
  f.lines.NewLine();
  EXPECT_EQ(f.Cursor(), std::make_pair(8, 1));
  EXPECT_EQ(f.WritePos(), std::make_pair(8, 1));
  for (int row = 1; row <= f.Rows(); ++row) f.ExpectRowUntouched(row);
}

TEST(ModifyLines, NewLineOnTheLastRowScrollsUpWithTheColoursUnderTheCursor) {
  // The cursor stands on a cell whose colour is not the screen layer's own
  // scroll colour, so a scroll in that colour would show.
  struct Case {
    int cursor_col;
  };
  const Case cases[] = {{1}, {23}, {80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor_col);
    LinesFixture f;
    const int last = f.Rows();
    const uint8_t under_cursor = LinesFixture::PatternAttr(last, c.cursor_col);
    // Guards the test's own premise. On row 25 the three columns give 0x4B, 0x0E and 0x3A; a
    // pattern changed to give 0x07 here could no longer tell the two colours apart.
    ASSERT_NE(under_cursor, 0x07);
    f.PutCursor(last, c.cursor_col);
    f.screen().WritePosFromCursor();
    f.lines.NewLine();
    // Each row must now hold what the row below it held, in characters and colours. The last row
    // has no such source and is checked on its own.
    for (int row = 1; row < last; ++row) {
      for (int col = 1; col <= f.Cols(); ++col) {
        ASSERT_EQ(f.pc.CharAt(row, col), LinesFixture::PatternChar(row + 1, col));
        ASSERT_EQ(f.pc.AttrAt(row, col), LinesFixture::PatternAttr(row + 1, col));
      }
    }
    // The whole new row takes the one colour that stood under the cursor before the scroll, so
    // column 23 gives 0x0E from edge to edge.
    for (int col = 1; col <= f.Cols(); ++col) {
      ASSERT_EQ(f.pc.CharAt(last, col), ' ') << col;
      ASSERT_EQ(f.pc.AttrAt(last, col), under_cursor) << col;
    }
    EXPECT_EQ(f.Cursor(), std::make_pair(last, 1));
    EXPECT_EQ(f.WritePos(), std::make_pair(last, 1));
  }
}

TEST(ModifyLines, EscPendingEmptiesTheKeyboardAndAnswersForTheLastKey) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool esc;
  };
  const Case cases[] = {
      {"three keys, the last Esc", {"a", "F3", "Esc"}, true},
      {"Esc alone", {"Esc"}, true},
      {"one other key", {"x"}, false},
      {"Esc and then another key", {"Esc", "Enter"}, false},
      {"no key waiting", {}, false},
      // Down comes as 0 and then its scan code: one key, not Esc.
      {"an extended key last", {"Esc", "Down"}, false},
      {"Esc after an extended key", {"F10", "Esc"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesFixture f;
    for (const std::string& key : c.keys) f.Press(key);
    // An extended key also takes a single buffered word, so the count equals the number of keys
    // pressed. This makes sure they all arrived before EscPending empties the buffer.
    ASSERT_EQ(f.pc.pc().keyboard().BufferedWords().size(), c.keys.size());
    EXPECT_EQ(f.lines.EscPending(), c.esc);
    EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty());
    // An extended key is read in two parts, so an empty buffer alone would not show that its scan
    // code was consumed too.
    EXPECT_FALSE(f.services().keys.console().KeyPressed());
  }
}

TEST(ModifyLines, EndModifySaysFarewellRestoresTheCursorShapeAndLeavesTheScreen) {
  LinesFixture f;
  const uint16_t start_shape = f.screen().state().StartCursorShape;
  f.screen().cursor().SetShape(0x0007);  // a block, not the shape found at start
  // If the two shapes were equal, the last check would pass even when nothing was restored.
  ASSERT_NE(f.screen().cursor().Shape(), start_shape);
  f.PutCursor(20, 1);
  f.lines.ShowLine("Vantorel configuration");
  f.lines.NewLine();
  f.lines.ShowLine("Save VLI.EXE onto current directory of which drive, A/B/C/D/E ?");
  // EndModify ends by throwing ProgramExit with the exit code. The -1 stays if it returns
  // normally, and the check for 0 then fails.
  int code = -1;
  try {
    f.lines.EndModify();
  } catch (const vpc::ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 0);
  const std::string farewell = "Thank you for trying Vantorel.";
  // The farewell's 30 characters replace a longer question on row 21, so the 50 blanks prove that
  // no tail of it remains.
  EXPECT_EQ(f.pc.Text(21, 1, f.Cols()), farewell + std::string(80 - farewell.size(), ' '));
  f.ExpectRowAttributesKept(21);
  // The lines before it and the rest of the DOS screen stay as they were.
  EXPECT_EQ(f.pc.Text(20, 1, 22), "Vantorel configuration");
  // Row 20 holds the heading and row 21 the farewell; the rows on both sides must still show the
  // pattern, which also rules out a scroll.
  for (int row = 1; row < 20; ++row) f.ExpectRowUntouched(row);
  for (int row = 22; row <= f.Rows(); ++row) f.ExpectRowUntouched(row);
  EXPECT_EQ(f.Cursor(), std::make_pair(21, static_cast<int>(farewell.size()) + 1));
  EXPECT_EQ(f.screen().cursor().Shape(), start_shape);
}

}  // namespace
}  // namespace vantorel::vlu
