// The help text editor on the headless machine: the window's look, the
// moves between lines at the ends of a line, Enter's split, Alt-D, Home,
// the key help, Alt-= moving the window, and what reaches the record and
// the screen when the editing ends.
#include "helpedit/help_text_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/help_text_record.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using test::Paced;
using test::PagesFixture;
using vantorel::records::HelpTextRecord;

// The window's top-left corner in the record: line n of the help shows on
// screen row kTop + n, its column c on screen column kLeft + c.
constexpr int kTop = 5;
constexpr int kLeft = 9;

// Where the editing cursor stands: line 1..10 and column 1..60.
struct Place {
  // Both count from 1, as the editor's lines and columns do, unlike the machine's own cursor
  // position.
  int line, column;
  friend bool operator==(const Place&, const Place&) = default;
};
// Lets a failed comparison print the position in words.
std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << "line " << p.line << " column " << p.column;
}

// A headless machine with a help record ready to edit. The keys are queued first, then
// EditHelpText runs until they have ended it, so a test can look at the record, the screen shots
// and the tones only afterwards.
struct EditorFixture {
  EditorFixture() {
    // The keyboard and the window stack are set up here once, before any test opens the editor.
    f.services().keyboard_unit.Start();
    f.services().windows.InitWindows(kCharsOnly, false);
    record.WindowRow = kTop;
    record.WindowColumn = kLeft;
    // The size of the text without its frame. The editor replaces it by 12 and 62, which a test of
    // its own checks.
    record.WindowHeight = 10;
    record.WindowWidth = 60;
    // Foreground and background are kept apart and joined on screen: 0x10 with 0x0E shows as
    // attribute 0x1E, and the frame's 0x40 with 0x0F as 0x4F.
    record.TextForeground = 0x0E;
    record.TextBackground = 0x10;
    record.FrameForeground = 0x0F;
    record.FrameBackground = 0x40;
    record.Title.Assign(" Field help ");
  }

  // Takes ten lines at most; lines beyond the list keep what the record already held.
  void SetLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) record.Lines[i].Assign(lines[i]);
  }
  std::string Line(int n) const { return record.Lines[static_cast<size_t>(n - 1)].Str(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n) lines.push_back(Line(n));
    return lines;
  }

  // Edits with `keys`, then Alt-X and Y at the colour dialog.
  void Edit(const std::string& keys) {
    before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
    // Alt-X ends the editing and y answers the colour dialog, so every run through here ends in
    // the same two keys. They go through Paced because keys that come during a beep may be
    // dropped.
    f.pc.Type(Paced(keys + " Alt-X y"));
    EditHelpText(f.services(), f.help_editor(), record);
    // A key left over means that the editor ended sooner than the script expected.
    EXPECT_TRUE(f.pc.clock().ScriptDone()) << "keys left over from " << keys;
  }

  // The screen while the editor waited for Alt-X.
  const vpc::ScreenShot& AtAltX() const {
    const auto& shots = f.pc.ShotsBeforeKeys();
    // The last shot was taken before y, when the colour dialog was already open; the one before it
    // is the editor's own screen before Alt-X.
    return shots.at(shots.size() - 2);
  }
  // The editing cursor at Alt-X, in the window at the record's place.
  Place CursorAtAltX() const {
    const vpc::CursorState& c = AtAltX().cursor;
    return {c.row + 1 - kTop, c.column + 1 - kLeft};
  }

  // The editor's beep (110 ms) and the line editor's own (90 ms), both 880 Hz.
  int TonesOf(int64_t length_ms) {
    int n = 0;
    for (const vpc::Tone& t : f.pc.Tones()) {
      // The comparison adds 1 for a match and 0 otherwise. Both beeps share one pitch, so only the
      // length tells them apart.
      n += t.frequency_hz == 880 && t.length_micros == length_ms * 1000;
    }
    return n;
  }
  int EditorBeeps() { return TonesOf(110); }
  int LineBeeps() { return TonesOf(90); }

  PagesFixture f;
  HelpTextRecord record;
  vpc::ScreenShot before;
};

std::vector<std::string> Numbered() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 10; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

// Each key is followed by a space, so more keys can be appended directly: Repeat("Down", 2) is
// "Down Down ".
std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

TEST(EditHelpText, WindowShowsTitleBottomTextLinesAndColoursAtTheRecordsPlace) {
  EditorFixture e;
  e.SetLines({"first line", "", "third"});
  // With no keys of its own, the first shot shows the window just as it opened.
  e.Edit("");
  const vpc::ScreenShot& shot = e.f.pc.ShotsBeforeKeys().at(0);
  // Ten lines and sixty columns with a frame around them: rows 5 to 16 and columns 9 to 70.
  const int bottom = kTop + 11, right = kLeft + 61;
  EXPECT_EQ(shot.CharAt(kTop, kLeft), 0xD5);
  EXPECT_EQ(shot.CharAt(kTop, right), 0xB8);
  EXPECT_EQ(shot.CharAt(bottom, kLeft), 0xD4);
  EXPECT_EQ(shot.CharAt(bottom, right), 0xBE);
  // " Field help " centred between the corners, in the top edge.
  EXPECT_EQ(shot.Text(kTop, 34, 12), " Field help ");
  EXPECT_EQ(shot.CharAt(kTop, 33), 0xCD);
  EXPECT_EQ(shot.CharAt(kTop, 46), 0xCD);
  EXPECT_EQ(shot.Text(bottom, kLeft + 2, 26), " Press `Esc' key for HELP ");
  EXPECT_EQ(shot.CharAt(bottom, kLeft + 1), 0xCD);
  EXPECT_EQ(shot.AttrAt(kTop, 34), 0x4F);
  EXPECT_EQ(shot.AttrAt(bottom, kLeft + 2), 0x4F);
  EXPECT_EQ(shot.AttrAt(kTop + 5, kLeft), 0x4F);
  EXPECT_EQ(shot.AttrAt(kTop + 5, right), 0x4F);

  // All 60 columns are compared, so leftovers behind a short text would be noticed.
  EXPECT_EQ(shot.Text(kTop + 1, kLeft + 1, 60), "first line" + std::string(50, ' '));
  EXPECT_EQ(shot.Text(kTop + 2, kLeft + 1, 60), std::string(60, ' '));
  EXPECT_EQ(shot.Text(kTop + 3, kLeft + 1, 60), "third" + std::string(55, ' '));
  EXPECT_EQ(shot.Text(kTop + 10, kLeft + 1, 60), std::string(60, ' '));
  for (int row = kTop + 1; row < bottom; ++row) {
    for (int col = kLeft + 1; col < right; ++col) {
      // Stops at the first wrong cell, where a wrong colour could otherwise report 600 failures.
      ASSERT_EQ(shot.AttrAt(row, col), 0x1E) << row << "," << col;
    }
  }
  // The editing cursor on line 1, column 1, in the underline shape.
  EXPECT_EQ(shot.cursor.row + 1, kTop + 1);
  EXPECT_EQ(shot.cursor.column + 1, kLeft + 1);
  EXPECT_TRUE(shot.cursor.visible);
  // The shape packs two scan lines into one word: the start in the high byte, the end in the low
  // byte.
  const uint16_t underline = e.f.services().screen.state().UnderlineCursor;
  EXPECT_EQ(shot.cursor.start_line, underline >> 8);
  EXPECT_EQ(shot.cursor.end_line, underline & 0xFF);
}

TEST(EditHelpText, AtTheEndsOfALineTheCursorMovesToTheNeighbouringLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string keys;
    Place cursor;
    int editor_beeps;
  };
  // With 59 characters End stands at column 60, the last free one, so a single x fills the line
  // and carries the cursor over its edge.
  const std::string c59(59, 'c');
  const std::vector<std::string> short_lines = {"abc", "", "def", "ghij"};
  const Case cases[] = {
      {"a character at column 60 of line 3 goes on at line 4, column 1",
       {"", "", c59},
       "Down Down End x",
       {4, 1},
       0},
      {"a character at column 60 of line 10 beeps and stays on line 10 at column 1",
       {"", "", "", "", "", "", "", "", "", c59},
       Repeat("Down", 9) + "End x",
       {10, 1},
       1},
      {"Right at column 60 goes on at the next line", {c59 + "c"}, "End Right", {2, 1}, 0},
      {"Backspace at column 1 of line 4 goes after the end of line 3",
       short_lines,
       "Down Down Down Backspace",
       {3, 4},
       0},
      {"Left at column 1 of line 4 goes after the end of line 3",
       short_lines,
       "Down Down Down Left",
       {3, 4},
       0},
      {"Backspace at column 1 of line 1 beeps and goes after its end",
       short_lines,
       "Backspace",
       {1, 4},
       1},
      {"Left at column 1 of line 1 beeps and goes after its end", short_lines, "Left", {1, 4}, 1},
      {"Left onto an empty line goes to column 1", short_lines, "Down Down Left", {2, 1}, 0},
      {"Left onto a full line goes to column 60", {c59 + "c"}, "Down Left", {1, 60}, 0},
      {"Up on line 1 beeps", short_lines, "Up", {1, 1}, 1},
      {"Down on line 10 beeps", short_lines, Repeat("Down", 10), {10, 1}, 1},
      {"Up and Down keep the column", short_lines, "Down Down Right Right Up", {2, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e;
    e.SetLines(c.lines);
    // Read back from the record, so that lines the case did not set are present as empty ones.
    const std::vector<std::string> lines = e.Lines();
    e.Edit(c.keys);
    EXPECT_EQ(e.CursorAtAltX(), c.cursor);
    EXPECT_EQ(e.EditorBeeps(), c.editor_beeps);
    // Moving off a line joins nothing; only a typed x changes a line.
    if (c.keys.ends_with(" x")) {
      std::vector<std::string> typed = lines;
      typed[static_cast<size_t>(c.cursor.line - (c.cursor.line == 10 ? 1 : 2))] += "x";
      EXPECT_EQ(e.Lines(), typed);
    } else {
      EXPECT_EQ(e.Lines(), lines);
    }
  }
}

TEST(EditHelpText, EnterSplitsTheLineAtTheCursorIntoTheLineBelow) {
  EditorFixture e;
  std::vector<std::string> lines = Numbered();
  lines[1] = "abcdefgh";
  e.SetLines(lines);
  // Five moves right from column 1 reach column 6, so five characters stay and "fgh" goes down.
  e.Edit("Down " + Repeat("Right", 5) + "Enter");
  EXPECT_EQ(e.Lines(),
            (std::vector<std::string>{"line 1", "abcde", "fgh", "line 3", "line 4", "line 5",
                                      "line 6", "line 7", "line 8", "line 9"}));
  EXPECT_EQ(e.CursorAtAltX(), (Place{3, 1}));
  // The window shows the lines as they now are.
  const vpc::ScreenShot& shot = e.AtAltX();
  // The blank after "abcde" shows that the part moved away was also wiped from the screen.
  EXPECT_EQ(shot.Text(kTop + 2, kLeft + 1, 6), "abcde ");
  EXPECT_EQ(shot.Text(kTop + 3, kLeft + 1, 6), "fgh   ");
  EXPECT_EQ(shot.Text(kTop + 10, kLeft + 1, 7), "line 9 ");
  EXPECT_EQ(e.EditorBeeps(), 0);
}

TEST(EditHelpText, EnterOnTheLastTwoLinesOnlyMovesDown) {
  struct Case {
    const char* what;
    std::string keys;
    int editor_beeps;
  };
  const Case cases[] = {
      {"Enter on line 9 moves to line 10", Repeat("Down", 8) + "Right Right Enter", 0},
      {"Enter on line 10 beeps", Repeat("Down", 9) + "Right Right Enter", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e;
    e.SetLines(Numbered());
    e.Edit(c.keys);
    EXPECT_EQ(e.Lines(), Numbered());
    EXPECT_EQ(e.CursorAtAltX(), (Place{10, 1}));
    EXPECT_EQ(e.EditorBeeps(), c.editor_beeps);
  }
}

TEST(EditHelpText, TypingGoesOnAtColumnOneOfTheLineAfterEnter) {
  EditorFixture e;
  // Enter at the end of "ab" leaves an empty line below, and "cd" fills it from its first column.
  e.Edit("\"ab\" Enter \"cd\"");
  EXPECT_EQ(e.Line(1), "ab");
  EXPECT_EQ(e.Line(2), "cd");
}

TEST(EditHelpText, KeysTypedDuringABeepAreDroppedAfterALineMoveButKeptAfterEnter) {
  struct Case {
    const char* what;
    std::string keys;  // x comes while the editor's beep still sounds
    int line;
    std::string text;
  };
  const Case cases[] = {
      {"Up on line 1", "Up ~50 x ~200 Alt-X ~200 y", 1, ""},
      {"Enter on line 10", Paced(Repeat("Down", 9)) + " ~200 Enter ~50 x ~200 Alt-X ~200 y", 10,
       "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e;
    // The script is typed directly, since Edit would put its own pacing over these exact waits.
    e.f.pc.Type(c.keys);
    EditHelpText(e.f.services(), e.f.help_editor(), e.record);
    EXPECT_TRUE(e.f.pc.clock().ScriptDone());
    EXPECT_EQ(e.EditorBeeps(), 1);
    EXPECT_EQ(e.Line(c.line), c.text);
  }
}

TEST(EditHelpText, TheLastKeyOfTheEditingBeforeDecidesWhetherAWaitingKeyIsKept) {
  struct Case {
    uint8_t last_key;
    std::string line;
  };
  // 0x2D is what an editing ended by Alt-X leaves in last_key, and then the waiting x is thrown
  // away. After 13, the Enter key, it is kept and typed over the h.
  const Case cases[] = {{0x2D, "help"}, {13, "xelp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("last key " + std::to_string(c.last_key));
    EditorFixture e;
    e.SetLines({"help"});
    e.f.help_editor().last_key = c.last_key;
    // An x already waits when the editing begins.
    e.f.pc.Type("x");
    // Runs until the x has really arrived, so that the editor finds it at its start and does not
    // receive it later.
    while (!e.f.services().keys.KeyWaiting()) {
    }
    e.f.pc.Type(Paced("~200 Alt-X y"));
    EditHelpText(e.f.services(), e.f.help_editor(), e.record);
    EXPECT_TRUE(e.f.pc.clock().ScriptDone());
    EXPECT_EQ(e.Line(1), c.line);
    // Whatever last_key was before, the Alt-X that ended this editing now stands there for the
    // next one.
    EXPECT_EQ(e.f.help_editor().last_key, 0x2D);
  }
}

TEST(EditHelpText, AltDDeletesTheLineAndTheLinesBelowMoveUp) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> lines;
    Place cursor;
  };
  // The cursor keeps both its line and its column, even where the line it stands on has become
  // empty.
  const Case cases[] = {
      {"Alt-D on line 10 empties it",
       Repeat("Down", 9) + "Right Right Alt-D",
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        ""},
       {10, 3}},
      {"Alt-D on line 1 moves lines 2 to 10 up",
       "Right Alt-D",
       {"line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9", "line 10",
        ""},
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e;
    e.SetLines(Numbered());
    e.Edit(c.keys);
    EXPECT_EQ(e.Lines(), c.lines);
    EXPECT_EQ(e.CursorAtAltX(), c.cursor);
    for (int n = 1; n <= 10; ++n) {
      // The text is padded to the full 60 columns, so remains of a longer line that stood there
      // before would fail the check.
      EXPECT_EQ(e.AtAltX().Text(kTop + n, kLeft + 1, 60),
                c.lines[static_cast<size_t>(n - 1)] +
                    std::string(60 - c.lines[static_cast<size_t>(n - 1)].size(), ' '))
          << "line " << n << " on screen";
    }
  }
}

TEST(EditHelpText, LineCountIsTheLastLineWithText) {
  struct Case {
    std::vector<std::string> lines;
    uint8_t line_count;
  };
  const Case cases[] = {
      {{"one", "", "", "", "", "", "seven"}, 7},
      {{}, 1},
      {{"only the first"}, 1},
      {Numbered(), 10},
  };
  for (const Case& c : cases) {
    EditorFixture e;
    e.SetLines(c.lines);
    // 0 is a count the editing never gives, so the value checked has to come from this run.
    e.record.LineCount = 0;
    e.Edit("");
    EXPECT_EQ(e.record.LineCount, c.line_count) << c.lines.size() << " lines set";
  }
}

TEST(EditHelpText, HomeGoesToColumnOneAndFromColumnOneToLineOne) {
  struct Case {
    const char* what;
    std::string keys;
    Place cursor;
  };
  const Case cases[] = {
      {"Home elsewhere than column 1", "Down Down Right Right Right Home", {3, 1}},
      {"Home at column 1", "Down Down Right Right Right Home Home", {1, 1}},
      {"Home at column 1 of line 1", "Home", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture e;
    e.SetLines(Numbered());
    e.Edit(c.keys);
    EXPECT_EQ(e.CursorAtAltX(), c.cursor);
    EXPECT_EQ(e.Lines(), Numbered());
  }
}

TEST(EditHelpText, EscShowsTheKeyHelpUntilAKeyWhichGoesOnIntoTheLine) {
  EditorFixture e;
  e.SetLines({"bc"});
  e.Edit("Esc Esc x");
  const std::vector<vpc::ScreenShot>& shots = e.f.pc.ShotsBeforeKeys();
  // Esc, Esc, x, Alt-X and y make five keys and so five shots. The count has to hold before the
  // shots are picked by number.
  ASSERT_EQ(shots.size(), 5u);
  const char* help[] = {"Press...",
                        "  Insert to insert a character.",
                        "  Delete to delete character under cursor.",
                        "  Backspace to delete character left.",
                        "  <Alt> + 'D' to delete line.",
                        "  Home to goto start of line.",
                        "  End to goto end of line.",
                        "  <Alt> + `X' when you are finished."};
  // Shot 1 was taken before the second Esc and shot 2 before the x: a second Esc still leaves the
  // help on the screen.
  for (int i : {1, 2}) {
    SCOPED_TRACE("before key " + std::to_string(i + 1));
    for (const char* line : help) EXPECT_TRUE(test::Shows(shots[i], line)) << line;
  }
  EXPECT_FALSE(test::Shows(shots[0], "Press..."));
  // The x closed the help and was not used up by that, as the text below shows.
  EXPECT_FALSE(test::Shows(shots[3], "Press..."));
  // Closing the help gave the window back as it was, x typed over the b.
  EXPECT_EQ(shots[3].Text(kTop + 1, kLeft + 1, 4), "xc  ");
  EXPECT_EQ(e.Line(1), "xc");
  EXPECT_EQ(e.EditorBeeps() + e.LineBeeps(), 0);
}

TEST(EditHelpText, WindowTakesTheHelpSizeWhateverTheRecordHeld) {
  EditorFixture e;
  // Makes sure the record starts with another size, as the checks after the editing would
  // otherwise prove nothing.
  ASSERT_EQ(e.record.WindowHeight, 10);
  ASSERT_EQ(e.record.WindowWidth, 60);
  e.Edit("");
  // Ten lines and sixty columns plus one for the frame on each side.
  EXPECT_EQ(e.record.WindowHeight, 12);
  EXPECT_EQ(e.record.WindowWidth, 62);
}

TEST(EditHelpText, AltEqualsMovesTheWindowAndItsNewCornerIsStored) {
  EditorFixture e;
  e.SetLines({"text"});
  // The arrows move the window two columns right and one row down, Enter ends the moving, and z is
  // again a key for the text.
  e.Edit("Alt-= Right Right Down Enter z");
  EXPECT_EQ(e.record.WindowRow, kTop + 1);
  EXPECT_EQ(e.record.WindowColumn, kLeft + 2);
  // A beep before the moving and one after it.
  EXPECT_EQ(e.EditorBeeps(), 2);
  // The editing went on in the moved window, z typed over the t.
  EXPECT_EQ(e.Line(1), "zext");
  // The text starts one row and one column inside the new corner at row 6, column 11. CursorAtAltX
  // is of no use here, since it reckons from the old corner.
  EXPECT_EQ(e.AtAltX().Text(kTop + 2, kLeft + 3, 5), "zext ");
  EXPECT_EQ(e.AtAltX().CharAt(kTop + 1, kLeft + 2), 0xD5);
  // The colour dialog's box stands below the window's new top.
  const vpc::ScreenShot& dialog = e.f.pc.ShotsBeforeKeys().back();
  // Four rows below the new top, so the dialog follows the window and not the place it was opened
  // at.
  EXPECT_EQ(dialog.Text(kTop + 1 + 4, 30, 20), "==COLOR ATTRIBUTES==");
}

TEST(EditHelpText, ClosingGivesTheScreenAndCursorShapeBackAndKeepsTheLastKey) {
  EditorFixture e;
  Screen& screen = e.f.services().screen;
  // A shape set by the test itself, so that its return at the end cannot be mistaken for the
  // editor's underline.
  screen.cursor().SetShape(0x0D0E);
  const uint16_t shape = screen.cursor().Shape();
  const vpc::ScreenShot before = e.f.pc.Shot();
  e.f.pc.ShootBeforeEachKey();
  // The digits go to the colour dialog between Alt-X and y, where Edit has no room for them. Alt-D
  // removes the empty line that Enter opened, so "hello" stays.
  e.f.pc.Type(Paced("\"hello\" Enter Alt-D Alt-X 1 2 3 4 y"));
  EditHelpText(e.f.services(), e.f.help_editor(), e.record);
  EXPECT_TRUE(e.f.pc.clock().ScriptDone());
  // The window, its frame and the dialog are all gone from the screen, cell by cell.
  EXPECT_EQ(e.f.pc.Shot().cells, before.cells);
  EXPECT_EQ(screen.cursor().Shape(), shape);
  EXPECT_EQ(e.f.services().windows.WindowCount(), 0);
  EXPECT_EQ(e.f.help_editor().last_key, 0x2D);
  // The colours the dialog chose went into the record.
  EXPECT_EQ(e.record.TextForeground, 0x0F);
  EXPECT_EQ(e.record.TextBackground, 0x20);
  EXPECT_EQ(e.record.FrameForeground, 0x00);
  EXPECT_EQ(e.record.FrameBackground, 0x50);
  EXPECT_EQ(e.Line(1), "hello");
  // The dialog recoloured the window on screen while it was open.
  const vpc::ScreenShot& last = e.f.pc.ShotsBeforeKeys().back();
  // Background and foreground joined again: 0x20 with 0x0F for the text and 0x50 with 0 for the
  // frame.
  EXPECT_EQ(last.AttrAt(kTop + 1, kLeft + 1), 0x2F);
  EXPECT_EQ(last.AttrAt(kTop, kLeft), 0x50);
  EXPECT_EQ(last.CharAt(kTop, kLeft), 0xD5);
}

TEST(EditHelpText, RecordIsLeftAsItWasButForItsSizeWhenTheWindowCannotOpen) {
  EditorFixture e;
  e.SetLines({"kept"});
  WindowStack& windows = e.f.services().windows;
  // Fills the window stack to its limit, so that the editor's own window is the one refused.
  for (int i = 0; i < WindowStack::kMaxWindows; ++i) {
    ASSERT_TRUE(windows.OpenWindow(1, 1, 3, 3, 0x07, 0x07, 4, 0));
  }
  // The size is the help window's before the window is asked for, so that
  // a record saved after the refusal has it as every saved record does.
  HelpTextRecord expected = e.record;
  expected.WindowHeight = 12;
  expected.WindowWidth = 62;
  // Comparing the record's bytes covers every field at once, colours, title and line count
  // included.
  const auto bytes = vantorel::records::HelpTextRecordBytes(expected);
  // An editing that ran would leave 0x2D here, so a 13 that survives shows that it never began.
  e.f.help_editor().last_key = 13;
  e.f.pc.ShootBeforeEachKey();
  e.f.pc.Type("Enter");  // the window stack's error box
  EditHelpText(e.f.services(), e.f.help_editor(), e.record);
  EXPECT_TRUE(e.f.pc.clock().ScriptDone());
  EXPECT_TRUE(test::Shows(e.f.pc.ShotsBeforeKeys().at(0), "Too many Windows!"));
  EXPECT_EQ(vantorel::records::HelpTextRecordBytes(e.record), bytes);
  EXPECT_EQ(e.f.help_editor().last_key, 13);
  // The refused call has neither added a window nor closed one that belongs to somebody else.
  EXPECT_EQ(windows.WindowCount(), WindowStack::kMaxWindows);
}

}  // namespace
}  // namespace vantorel::vlu
