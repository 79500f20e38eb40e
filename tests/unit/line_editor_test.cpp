// The line editor on the headless machine: the keys that move, type, insert
// and delete, the keys that end an edit, its own beep that throws type-ahead
// away, the modes, and what it leaves on the screen and where the cursor stands.
#include "helpedit/line_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/key_script.hpp"
#include "platform/pc/key_strokes.hpp"
#include "screen/window_stack.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

// A framed window at rows 5-9, columns 8-73, whose inside starts at row 6,
// column 9. The field starts at the inside's column 2 of row 2, so field
// column n stands on screen column 9 + n of row 7.
constexpr uint8_t kWindowTop = 5, kWindowLeft = 8, kWindowHeight = 5, kWindowWidth = 66;
constexpr uint8_t kFieldColumn = 2, kFieldRow = 2;
constexpr int kScreenRow = 7, kScreenColumn = 10;
constexpr int kFieldLength = 60;
// The mark on every cell of the field's row before an edit; no test types it.
constexpr char kMark = '#';

// These share one number range with characters: 75 is also 'K', 77 'M', 79 'O', 45 '-' and 32 the
// space. Several cases below are built on such pairs, so the editor has to know whether a code
// came as a character or as the second byte of an extended key.
constexpr uint8_t kLeft = 75, kRight = 77, kHome = 71, kEnd = 79, kUp = 72, kAltD = 32, kAltX = 45;

KeySet Printable() {
  KeySet set;
  for (int c = 32; c <= 127; ++c) set.set(static_cast<size_t>(c));
  return set;
}
// Leaves out the dot and '!', which Printable() holds, so that tests have characters the editor
// must refuse.
KeySet LettersAndDigits() {
  KeySet set;
  for (int c = 'a'; c <= 'z'; ++c) set.set(static_cast<size_t>(c));
  for (int c = 'A'; c <= 'Z'; ++c) set.set(static_cast<size_t>(c));
  for (int c = '0'; c <= '9'; ++c) set.set(static_cast<size_t>(c));
  return set;
}
// The end keys of the help text editor.
KeySet HelpEditorEndKeys() {
  // Characters and scan codes stand in one set: 8 and 27 are Backspace and Esc, while 131 (83h) is
  // the scan code of Alt-=. The 32 is meant as Alt-D; a typed space has the same number and must
  // still go into the text.
  return MakeKeySet({8, 27, 32, 45, 71, 72, 75, 77, 80, 131});
}

// A negative n would turn into a huge size_t, so callers keep it at zero or more.
std::string Marks(int n) {
  return std::string(static_cast<size_t>(n), kMark);
}
// A field showing `shown` from its first column, the marks after it.
std::string Shown(const std::string& shown) {
  // The result is exactly 60 characters for a `shown` of up to 60, the width that ScreenChanges()
  // needs to index. Trailing spaces in `shown` count: "ab " is followed by 57 marks, "ab" by 58.
  return shown + Marks(kFieldLength - static_cast<int>(shown.size()));
}

vpc::KeyScript Keys(std::string_view script) {
  return vpc::KeyScript::Parse(script);
}
// Esc with a second key already waiting behind it when the editor looks, as
// when the user types both quickly.
vpc::KeyScript EscWith(uint8_t ch, std::string_view rest = "") {
  // Both strokes go into one event list and so form a single scripted input. As two inputs, the
  // second could arrive after the editor has looked, and Esc would then count as pressed alone.
  std::vector<vpc::KeyEvent> events = vpc::StrokeEvents(*vpc::StrokeByName("Esc"));
  const std::vector<vpc::KeyEvent> second = vpc::EventsForCharacter(ch);
  events.insert(events.end(), second.begin(), second.end());
  vpc::KeyScript script;
  script.Events(std::move(events), "Esc and " + std::string(1, static_cast<char>(ch)));
  vpc::KeyScript after = Keys(rest);
  // The rest stays as separate inputs behind the pair, so these keys are not waiting together with
  // it.
  for (vpc::ScriptedInput& input : after.inputs()) script.inputs().push_back(std::move(input));
  return script;
}

// What goes into one EditLine() call; text, cursor and key are also its results. Cases name the
// members with designated initializers, which must follow the order of declaration, so moving a
// member here breaks those lists.
struct Call {
  std::string text;
  uint8_t cursor = 1;
  // On entry this is the key before the edit: 0 for none, End's scan code to make the first End
  // count as the second, or kLineShowOnly to paint the line without editing.
  uint8_t key = 0;
  KeySet end_keys = {};
  uint8_t mode = kLineModePlain;
  KeySet allowed = Printable();
  uint8_t max_length = kFieldLength;
};

struct Outcome {
  std::string text;
  uint8_t cursor;
  uint8_t key;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Found by the test library when it prints a failed comparison. The braces to int matter: a
// uint8_t would go out as a character, and a key of 13 as a carriage return.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "text \"" << o.text << "\" cursor " << int{o.cursor} << " key " << int{o.key};
}

// The services of a run with the window open and the field's row marked, a
// different attribute on each cell, so that a cell written in anything but
// characters only shows.
struct LineField {
  // The order counts: the window is opened first, then the row is marked over its inside, and only
  // then is the reference shot taken, so that neither shows up as a change made by the edit.
  LineField() {
    f.services().windows.InitWindows(kCharsOnly, false);
    opened = f.services()
                 .windows
                 .OpenWindow(kWindowTop, kWindowLeft, kWindowHeight, kWindowWidth, 0x1E, 0x1F, 4, 0)
                 .has_value();
    // Runs over screen columns 9 to 72, the 64 columns inside the frame. That is wider than the
    // 60-column field, so writing past either end of the field hits a mark.
    for (int c = kWindowLeft + 1; c < kWindowLeft + kWindowWidth - 1; ++c) {
      // Columns 9 to 72 get the attributes 19h to 58h, no two alike; the remainder by 60h changes
      // nothing at this width.
      f.services().screen.FillRegion(kScreenRow, static_cast<uint8_t>(c), 1, 1,
                                     static_cast<AttrWord>(0x10 + c % 0x60), kMark);
    }
    before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
  }

  // Takes the call by value, because EditLine() writes text, cursor and key back through
  // references and the table of cases must stay as it was. The script is queued first, since the
  // edit does not return until it has read a key that ends it.
  Outcome Edit(Call call, vpc::KeyScript script) {
    f.pc.Type(std::move(script));
    EditLine(f.services(), kFieldColumn, kFieldRow, call.text, call.max_length, call.allowed,
             call.end_keys, call.mode, call.cursor, call.key);
    return {call.text, call.cursor, call.key};
  }

  // The field's row as it stands, from field column 1.
  std::string FieldOnScreen() { return f.pc.Text(kScreenRow, kScreenColumn, kFieldLength); }

  // Where a cell differs from the screen before the edit, other than the
  // field's characters, which should read `field`.
  std::string ScreenChanges(const std::string& field) {
    // An empty result means that nothing but the field's characters changed. Attributes are
    // compared inside the field too, which is how a write that also sets colours is caught.
    // `field` must hold 60 characters, as it is indexed from 0 to 59.
    const vpc::ScreenShot now = f.pc.Shot();
    std::string changes;
    for (int r = 1; r <= now.rows; ++r) {
      for (int c = 1; c <= now.columns; ++c) {
        const bool in_field =
            r == kScreenRow && c >= kScreenColumn && c < kScreenColumn + kFieldLength;
        const uint8_t want =
            in_field ? static_cast<uint8_t>(field[static_cast<size_t>(c - kScreenColumn)])
                     : before.CharAt(r, c);
        if (now.CharAt(r, c) != want || now.AttrAt(r, c) != before.AttrAt(r, c)) {
          changes += " (" + std::to_string(r) + "," + std::to_string(c) + ")";
        }
      }
    }
    return changes;
  }

  // The field column of a cursor on the field's row, or -1 elsewhere.
  static int FieldColumnOf(const vpc::CursorState& cursor) {
    // The cursor counts from 0 and the screen constants from 1. Row 6, column 9 of the cursor is
    // screen row 7, column 10, which is field column 10 - 10 + 1 = 1.
    if (cursor.row + 1 != kScreenRow) return -1;
    return cursor.column + 1 - kScreenColumn + 1;
  }
  int CursorColumn() { return FieldColumnOf(f.pc.Cursor()); }
  // The cursor's field column while each scripted key was awaited.
  std::vector<int> CursorsBeforeKeys() {
    std::vector<int> columns;
    // Each shot carries the cursor of the moment before its key, so the first entry is where the
    // edit began and the effect of key n shows in entry n + 1.
    for (const vpc::ScreenShot& shot : f.pc.ShotsBeforeKeys()) {
      columns.push_back(FieldColumnOf(shot.cursor));
    }
    return columns;
  }

  // The line editor's beeps, 880 Hz for 90 ms, and the other tones.
  static bool IsLineBeep(const vpc::Tone& tone) {
    // The length is part of the test because the beep of KeyboardServices has the same 880 Hz but
    // lasts 110 ms; it would land in OtherTones().
    return tone.frequency_hz == 880 && tone.length_micros == 90'000;
  }
  int LineBeeps() { return static_cast<int>(std::ranges::count_if(f.pc.Tones(), IsLineBeep)); }
  int OtherTones() { return static_cast<int>(f.pc.Tones().size()) - LineBeeps(); }

  PagesFixture f;
  bool opened = false;
  vpc::ScreenShot before;
};

// Made by a constructor, not as an aggregate: GCC 12 at -O3 takes the
// strings inside a half-made aggregate of a braced list of cases as read
// before they are set.
struct Case {
  Case(const char* what, Call call, vpc::KeyScript script, Outcome want, std::string screen,
       int beeps = 0)
      : what(what),
        call(std::move(call)),
        script(std::move(script)),
        want(std::move(want)),
        screen(std::move(screen)),
        beeps(beeps) {}

  const char* what;
  Call call;
  vpc::KeyScript script;
  // The text here has lost its trailing spaces, whereas `screen` keeps the ones that were painted:
  // after Del on the last character of "abc" they are "ab" and "ab " with the marks behind.
  Outcome want;
  std::string screen;  // the field's characters after the edit
  int beeps;
};

// Each case gets a machine of its own, so tones, marks and unread keys do not run over into the
// next. A failed ASSERT leaves this function and skips the remaining cases.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineField field;
    ASSERT_TRUE(field.opened);
    EXPECT_EQ(field.Edit(c.call, c.script), c.want);
    EXPECT_EQ(field.FieldOnScreen(), c.screen);
    EXPECT_EQ(field.ScreenChanges(c.screen), "");
    // The cursor stays where the last key was awaited: the column handed back.
    EXPECT_EQ(field.CursorColumn(), c.want.cursor);
    EXPECT_EQ(field.LineBeeps(), c.beeps);
    EXPECT_EQ(field.OtherTones(), 0);
    // Keys left over mean that the edit ended too early, which the text and cursor alone might not
    // show.
    EXPECT_TRUE(field.f.pc.clock().ScriptDone());
  }
}

// On an empty line the text is filled up with 59 spaces, but the screen keeps its marks there:
// only the typed cell is painted. In the second case each typed character moves past column 60,
// beeps and comes back, hence two beeps. The pauses of 200 outlast the 90 ms beep; without them
// the following key would be thrown away.
TEST(LineEditor, TypingAtTheLastColumnEndsAsRightWhereRightEndsTheEdit) {
  RunCases({
      {"Right an end key: ends with Right on the last column",
       {.text = "", .cursor = 60, .end_keys = MakeKeySet({kRight})},
       Keys(R"("x")"),
       {std::string(59, ' ') + "x", 60, kRight},
       Marks(59) + "x"},
      {"Right no end key: back to the last column with a beep, the next overwrites",
       {.text = "", .cursor = 60},
       Keys(R"("x" ~200 "y" ~200 Enter)"),
       {std::string(59, ' ') + "y", 60, 13},
       Marks(59) + "y",
       2},
      {"a shorter field: its own last column",
       {.text = "abc", .cursor = 3, .end_keys = MakeKeySet({kRight}), .max_length = 3},
       Keys(R"("z")"),
       {"abz", 3, kRight},
       Shown("abz")},
  });
}

// The limits are those of the field and not of the text: with "abc" the cursor moves freely at
// column 5. Being in the end set is not enough to end the edit; Left at column 5 goes to 4, and
// the same key ends only at column 1.
TEST(LineEditor, LeftAndRightMoveAndAtTheFieldsEndsEndOrBeep) {
  RunCases({
      {"Left at column 1, Left an end key",
       {.text = "abc", .cursor = 1, .end_keys = MakeKeySet({kLeft})},
       Keys("Left"),
       {"abc", 1, kLeft},
       Shown("abc")},
      {"Left at column 1, Left no end key",
       {.text = "abc", .cursor = 1},
       Keys("Left ~200 Enter"),
       {"abc", 1, 13},
       Shown("abc"),
       1},
      {"Left at column 5",
       {.text = "abc", .cursor = 5, .end_keys = MakeKeySet({kLeft})},
       Keys("Left Enter"),
       {"abc", 4, 13},
       Shown("abc")},
      {"Right at column 60, Right an end key",
       {.text = "abc", .cursor = 60, .end_keys = MakeKeySet({kRight})},
       Keys("Right"),
       {"abc", 60, kRight},
       Shown("abc")},
      {"Right at column 60, Right no end key",
       {.text = "abc", .cursor = 60},
       Keys("Right ~200 Enter"),
       {"abc", 60, 13},
       Shown("abc"),
       1},
      {"Right at column 5",
       {.text = "abc", .cursor = 5, .end_keys = MakeKeySet({kRight})},
       Keys("Right Enter"),
       {"abc", 6, 13},
       Shown("abc")},
  });
}

// Unlike Left, Home at column 1 is silent when it is no end key, so no pause is needed before
// Enter.
TEST(LineEditor, HomeEndsOnlyAtColumnOneAndOtherwiseGoesThere) {
  RunCases({
      {"at column 1, Home an end key",
       {.text = "abc", .cursor = 1, .end_keys = MakeKeySet({kHome})},
       Keys("Home"),
       {"abc", 1, kHome},
       Shown("abc")},
      {"at column 1, Home no end key",
       {.text = "abc", .cursor = 1},
       Keys("Home Enter"),
       {"abc", 1, 13},
       Shown("abc")},
      {"at column 30, Home an end key",
       {.text = "abc", .cursor = 30, .end_keys = MakeKeySet({kHome})},
       Keys("Home Enter"),
       {"abc", 1, 13},
       Shown("abc")},
  });
}

// The editor remembers the key before. The first End goes to column 6 behind "hello", the second
// ends the edit, and anything between them starts the count afresh. The typed O has the code 79,
// the same as End's scan code; taken for an End, it would end the edit one key early and leave a
// key in the script.
TEST(LineEditor, EndTwiceEndsOnlyWhereEndIsAnEndKey) {
  RunCases({
      {"End End, End an end key",
       {.text = "hello", .cursor = 1, .end_keys = MakeKeySet({kEnd})},
       Keys("End End"),
       {"hello", 6, kEnd},
       Shown("hello")},
      {"End End, End no end key",
       {.text = "hello", .cursor = 1},
       Keys("End End End Enter"),
       {"hello", 6, 13},
       Shown("hello")},
      {"a typed character between two Ends",
       {.text = "hello", .cursor = 1, .end_keys = MakeKeySet({kEnd})},
       Keys(R"(End "a" End End)"),
       {"helloa", 7, kEnd},
       Shown("helloa")},
      {"a typed O, whose code is End's scan code, between two Ends",
       {.text = "hello", .cursor = 1, .end_keys = MakeKeySet({kEnd})},
       Keys(R"(End "O" End End)"),
       {"helloO", 7, kEnd},
       Shown("helloO")},
      {"another extended key between two Ends",
       {.text = "hello", .cursor = 1, .end_keys = MakeKeySet({kEnd})},
       Keys("End Left End End"),
       {"hello", 6, kEnd},
       Shown("hello")},
      {"End on entry was the key before",
       {.text = "hello", .cursor = 3, .key = kEnd, .end_keys = MakeKeySet({kEnd})},
       Keys("End"),
       {"hello", 3, kEnd},
       Shown("hello")},
  });
}

// The target is the trimmed length plus one: " a" gives 3. A trimmed length of 1 is the exception
// and stays on column 1, and a full line of 60 is held at 60 instead of 61, without a beep.
TEST(LineEditor, EndGoesAfterTheLastCharacterButStaysOnASingleOne) {
  struct EndCase {
    std::string text;
    uint8_t column;
  };
  const EndCase cases[] = {
      {"", 1},
      {"a", 1},
      {"a    ", 1},
      {" a", 3},
      {"ab", 3},
      {"ab   ", 3},
      {std::string(59, 'x'), 60},
      {std::string(59, 'x') + " ", 60},
      {std::string(60, 'x'), 60},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    LineField field;
    ASSERT_TRUE(field.opened);
    // For an empty or blank text find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
    // result is the empty string.
    const std::string trimmed = c.text.substr(0, c.text.find_last_not_of(' ') + 1);
    EXPECT_EQ(field.Edit({.text = c.text, .cursor = 30}, Keys("End Enter")),
              (Outcome{trimmed, c.column, 13}));
    // Starting at 30, away from the expected columns, shows that End itself moved the cursor: 30
    // before End, the target before Enter.
    EXPECT_EQ(field.CursorsBeforeKeys(), (std::vector<int>{30, c.column}));
    EXPECT_EQ(field.LineBeeps(), 0);
  }
}

// In a field of 60, column 49 is the last from which Tab steps quietly, to 59. From 50, where the
// step would reach 60, Tab already ends the edit if it is an end key, and otherwise goes to 60
// with a beep. Backwards, 11 - 10 = 1 is still inside, while 5 - 10 is corrected to 1 and beeps.
TEST(LineEditor, TabStepsTenColumnsAndShiftTabBackBeepingBelowColumnOne) {
  RunCases({
      {"Tab at 1", {.text = "", .cursor = 1}, Keys("Tab Enter"), {"", 11, 13}, Marks(60)},
      {"Tab at 49", {.text = "", .cursor = 49}, Keys("Tab Enter"), {"", 59, 13}, Marks(60)},
      {"Tab at 50, Tab no end key",
       {.text = "", .cursor = 50},
       Keys("Tab ~200 Enter"),
       {"", 60, 13},
       Marks(60),
       1},
      {"Tab at 50, Tab an end key",
       {.text = "", .cursor = 50, .end_keys = MakeKeySet({9})},
       Keys("Tab"),
       {"", 50, 9},
       Marks(60)},
      {"Tab at 49 of a 60-column field whose end key is Tab",
       {.text = "", .cursor = 49, .end_keys = MakeKeySet({9})},
       Keys("Tab Enter"),
       {"", 59, 13},
       Marks(60)},
      {"Shift-Tab at 25",
       {.text = "", .cursor = 25},
       Keys("Shift-Tab Enter"),
       {"", 15, 13},
       Marks(60)},
      {"Shift-Tab at 11",
       {.text = "", .cursor = 11},
       Keys("Shift-Tab Enter"),
       {"", 1, 13},
       Marks(60)},
      {"Shift-Tab at 5: corrected to 1 with a beep",
       {.text = "", .cursor = 5},
       Keys("Shift-Tab ~200 Enter"),
       {"", 1, 13},
       Marks(60),
       1},
  });
}

// The correction and its beep come before the first key is awaited, so the script has to begin
// with a pause or Enter would be lost in the beep.
TEST(LineEditor, AColumnOutsideTheFieldOnEntryIsBroughtInWithABeep) {
  RunCases({
      {"column 0",
       {.text = "abc", .cursor = 0},
       Keys("~200 Enter"),
       {"abc", 1, 13},
       Shown("abc"),
       1},
      {"column 61",
       {.text = "abc", .cursor = 61},
       Keys("~200 Enter"),
       {"abc", 60, 13},
       Shown("abc"),
       1},
  });
}

// The line is painted as it was handed in, spaces included, and cut only in the text handed back.
// Hence "abc   " on the screen against "abc" in the result, and a line of spaces comes back empty.
TEST(LineEditor, TrailingSpacesAreCutEvenWhenOnlyAnExitKeyWasPressed) {
  RunCases({
      {"Enter", {.text = "abc   ", .cursor = 2}, Keys("Enter"), {"abc", 2, 13}, Shown("abc   ")},
      {"Esc an end key",
       {.text = "abc   ", .cursor = 2, .end_keys = MakeKeySet({27})},
       Keys("Esc"),
       {"abc", 2, 27},
       Shown("abc   ")},
      {"Up an end key",
       {.text = "a b  ", .cursor = 4, .end_keys = HelpEditorEndKeys()},
       Keys("Up"),
       {"a b", 4, kUp},
       Shown("a b  ")},
      {"only spaces", {.text = "     ", .cursor = 1}, Keys("Enter"), {"", 1, 13}, Shown("     ")},
  });
}

// The character behind Esc is taken as a scan code: 'K' is 75, Left, and '-' is 45, Alt-X. When
// Esc is an end key, it ends the edit unless a key is already waiting, which is why those cases
// use EscWith(). When it is no end key, the editor waits for the next key, so a plain script will
// do. A 'q' is 113, no key here, and beeps.
TEST(LineEditor, EscEndsAloneOrIntroducesTheScanCodeBehindIt) {
  RunCases({
      {"Esc, Esc an end key",
       {.text = "abc", .cursor = 2, .end_keys = MakeKeySet({27})},
       Keys("Esc"),
       {"abc", 2, 27},
       Shown("abc")},
      {"Esc with K behind it acts as Left",
       {.text = "abc", .cursor = 5, .end_keys = MakeKeySet({27})},
       EscWith('K', "Enter"),
       {"abc", 4, 13},
       Shown("abc")},
      {"Esc with K behind it at column 1 ends as Left",
       {.text = "abc", .cursor = 1, .end_keys = MakeKeySet({27, kLeft})},
       EscWith('K'),
       {"abc", 1, kLeft},
       Shown("abc")},
      {"Esc with M behind it at column 60 ends as Right",
       {.text = "abc", .cursor = 60, .end_keys = MakeKeySet({27, kRight})},
       EscWith('M'),
       {"abc", 60, kRight},
       Shown("abc")},
      {"Esc, Esc no end key: the next key typed is a scan code",
       {.text = "abc", .cursor = 5},
       Keys(R"(Esc "K" Enter)"),
       {"abc", 4, 13},
       Shown("abc")},
      {"Esc then a scan code that is no key here",
       {.text = "abc", .cursor = 2},
       Keys(R"(Esc "q" ~200 Enter)"),
       {"abc", 2, 13},
       Shown("abc"),
       1},
      {"Esc then an end key's scan code",
       {.text = "abc", .cursor = 2, .end_keys = MakeKeySet({kAltX})},
       Keys(R"(Esc "-")"),
       {"abc", 2, kAltX},
       Shown("abc")},
  });
}

// In the last case the space overwrites the 'b' at column 2, giving "a ", and Alt-D then ends the
// edit although both have the number 32. The text comes back as "a", but the cursor stays on
// column 3.
TEST(LineEditor, OtherExtendedKeysEndWhereTheyAreEndKeysAndBeepElsewhere) {
  RunCases({
      {"Up an end key",
       {.text = "abc", .cursor = 3, .end_keys = HelpEditorEndKeys()},
       Keys("Up"),
       {"abc", 3, kUp},
       Shown("abc")},
      {"Up no end key",
       {.text = "abc", .cursor = 3},
       Keys("Up ~200 Enter"),
       {"abc", 3, 13},
       Shown("abc"),
       1},
      {"Alt-X",
       {.text = "abc", .cursor = 3, .end_keys = HelpEditorEndKeys()},
       Keys("Alt-X"),
       {"abc", 3, kAltX},
       Shown("abc")},
      {"Alt-= is scan code 131",
       {.text = "abc", .cursor = 3, .end_keys = HelpEditorEndKeys()},
       Keys("Alt-="),
       {"abc", 3, 131},
       Shown("abc")},
      {"F1, no end key",
       {.text = "abc", .cursor = 3, .end_keys = HelpEditorEndKeys()},
       Keys("F1 ~200 Enter"),
       {"abc", 3, 13},
       Shown("abc"),
       1},
      {"the space bar types, Alt-D (its scan code 32) ends",
       {.text = "ab", .cursor = 2, .end_keys = HelpEditorEndKeys()},
       Keys(R"(" " Alt-D)"),
       {"a", 3, kAltD},
       Shown("a ")},
  });
}

// The rest of the line moves left and a space is painted over the cell it leaves. Beyond the end
// this paints one space right behind the text, at column 4 for "abc", and not at the cursor. On
// the full line the first Del draws 'z' to column 59 and the second removes it.
TEST(LineEditor, DelTakesTheCharacterUnderTheCursorAndPadsTheLine) {
  RunCases({
      {"in the middle",
       {.text = "abcdef", .cursor = 3},
       Keys("Del Enter"),
       {"abdef", 3, 13},
       Shown("abdef ")},
      {"on the last character",
       {.text = "abc", .cursor = 3},
       Keys("Del Enter"),
       {"ab", 3, 13},
       Shown("ab ")},
      {"beyond the end: a space that is cut again",
       {.text = "abc", .cursor = 10},
       Keys("Del Enter"),
       {"abc", 10, 13},
       Shown("abc ")},
      {"twice on a full line",
       {.text = std::string(58, 'x') + "yz", .cursor = 59},
       Keys("Del Del Enter"),
       {std::string(58, 'x'), 59, 13},
       std::string(58, 'x') + "  "},
  });
}

// A line is full when its last column holds something other than a space: 59 x's and a space still
// take an insert, 60 x's beep and stay unchanged. Beyond the end the space goes right behind the
// text, not to the cursor at column 10. The cursor does not move, so the 'b' in the last case
// fills the opened space.
TEST(LineEditor, InsOpensASpaceWhereTheLineHasRoomAndBeepsWhereItIsFull) {
  RunCases({
      {"in the middle",
       {.text = "abc", .cursor = 2},
       Keys("Ins Enter"),
       {"a bc", 2, 13},
       Shown("a bc")},
      {"at full length",
       {.text = std::string(60, 'x'), .cursor = 5},
       Keys("Ins ~200 Enter"),
       {std::string(60, 'x'), 5, 13},
       std::string(60, 'x'),
       1},
      {"full only with trailing spaces",
       {.text = std::string(59, 'x') + " ", .cursor = 1},
       Keys("Ins Enter"),
       {' ' + std::string(59, 'x'), 1, 13},
       ' ' + std::string(59, 'x')},
      {"beyond the end: at the end, and cut again",
       {.text = "abc", .cursor = 10},
       Keys("Ins Enter"),
       {"abc", 10, 13},
       Shown("abc ")},
      {"then typed into",
       {.text = "ac", .cursor = 2},
       Keys(R"(Ins "b" Enter)"),
       {"abc", 3, 13},
       Shown("abc")},
  });
}

// It steps left and then removes as Del does: from column 4 of "abcdef" it goes to 3 and takes the
// 'c'. Beyond the end, from 10 to 9, the text stays "ab", yet a space is painted at column 3.
TEST(LineEditor, BackspaceTakesTheCharacterLeftOfTheCursor) {
  RunCases({
      {"in the middle",
       {.text = "abcdef", .cursor = 4},
       Keys("Backspace Enter"),
       {"abdef", 3, 13},
       Shown("abdef ")},
      {"at column 1, Backspace an end key",
       {.text = "abc", .cursor = 1, .end_keys = MakeKeySet({8})},
       Keys("Backspace"),
       {"abc", 1, 8},
       Shown("abc")},
      {"at column 1, Backspace no end key",
       {.text = "abc", .cursor = 1},
       Keys("Backspace ~200 Enter"),
       {"abc", 1, 13},
       Shown("abc"),
       1},
      {"beyond the end",
       {.text = "ab", .cursor = 10},
       Keys("Backspace Enter"),
       {"ab", 9, 13},
       Shown("ab ")},
      {"after the last character",
       {.text = "abc", .cursor = 4},
       Keys("Backspace Enter"),
       {"ab", 3, 13},
       Shown("ab ")},
  });
}

// The gap is in the text but not on the screen: typing at column 6 behind "ab" gives three spaces
// in the string, while columns 3 to 5 still show their marks.
TEST(LineEditor, TypedCharactersOverwriteAndBeyondTheEndLeaveSpacesBetween) {
  RunCases({
      {"overwrite",
       {.text = "abc", .cursor = 2},
       Keys(R"("XY" Enter)"),
       {"aXY", 4, 13},
       Shown("aXY")},
      {"beyond the end",
       {.text = "ab", .cursor = 6},
       Keys(R"("x" Enter)"),
       {"ab   x", 7, 13},
       "ab" + Marks(3) + "x" + Marks(54)},
      {"a character not allowed beeps",
       {.text = "ab", .cursor = 3, .allowed = LettersAndDigits()},
       Keys(R"("!" ~200 Enter)"),
       {"ab", 3, 13},
       Shown("ab"),
       1},
  });
}

// The mode is a set of bits, and capitals need the upper-case bit alone; adding the plain bit
// switches them off. The '{' comes right after 'z' in ASCII and so catches a letter range that
// reaches one too far.
TEST(LineEditor, OnlyTheModeOfExactlyZeroUpperCasesLetters) {
  RunCases({
      {"{0}",
       {.text = "", .mode = kLineModeUpperCase},
       Keys(R"("aZ1{" Enter)"),
       {"AZ1{", 5, 13},
       Shown("AZ1{")},
      {"{1}",
       {.text = "", .mode = kLineModePlain},
       Keys(R"("aZ1{" Enter)"),
       {"aZ1{", 5, 13},
       Shown("aZ1{")},
      {"{0, 1}",
       {.text = "", .mode = kLineModeUpperCase | kLineModePlain},
       Keys(R"("aZ1{" Enter)"),
       {"aZ1{", 5, 13},
       Shown("aZ1{")},
      {"no mode", {.text = "", .mode = 0}, Keys(R"("aZ1{" Enter)"), {"aZ1{", 5, 13}, Shown("aZ1{")},
  });
}

// The allowed set is asked first: a dot that may be typed goes into the text even in this mode.
// The other cases therefore use LettersAndDigits(). A dot that ends the edit is handed back as the
// key and is not in the text.
TEST(LineEditor, ADotEndsTheEditOnlyInTheModeOfExactlyTwo) {
  RunCases({
      {"{2}",
       {.text = "abc", .cursor = 4, .mode = kLineModeDotEnds, .allowed = LettersAndDigits()},
       Keys(R"(".")"),
       {"abc", 4, '.'},
       Shown("abc")},
      {"{0, 2}",
       {.text = "abc",
        .cursor = 4,
        .mode = kLineModeUpperCase | kLineModeDotEnds,
        .allowed = LettersAndDigits()},
       Keys(R"("." ~200 Enter)"),
       {"abc", 4, 13},
       Shown("abc"),
       1},
      {"{1}",
       {.text = "abc", .cursor = 4, .mode = kLineModePlain, .allowed = LettersAndDigits()},
       Keys(R"("." ~200 Enter)"),
       {"abc", 4, 13},
       Shown("abc"),
       1},
      {"{2}, the dot allowed: typed",
       {.text = "abc", .cursor = 4, .mode = kLineModeDotEnds},
       Keys(R"("." Enter)"),
       {"abc.", 5, 13},
       Shown("abc.")},
  });
}

// The beep lasts 90 ms, so keys 50 ms or 30 + 30 ms after it starts are dropped and one after 120
// ms is kept. For the extended key both bytes must go; a left-over 77 would be typed as 'M'. In
// the last case a surviving Enter would end the edit with the 'x' still in column 60.
TEST(LineEditor, EveryBeepThrowsAwayTheKeysPressedDuringIt) {
  RunCases({
      {"a character during the beep",
       {.text = "", .cursor = 1},
       Keys(R"(Left ~50 "x" ~200 "y" Enter)"),
       {"y", 2, 13},
       Shown("y"),
       1},
      {"two characters during the beep",
       {.text = "", .cursor = 1},
       Keys(R"(Left ~30 "x" ~30 "z" ~200 "y" Enter)"),
       {"y", 2, 13},
       Shown("y"),
       1},
      {"an extended key during the beep, scan code and all",
       {.text = "", .cursor = 1},
       Keys("Left ~50 Right ~200 Enter"),
       {"", 1, 13},
       Marks(60),
       1},
      {"a character after the beep",
       {.text = "", .cursor = 1},
       Keys(R"(Left ~120 "x" Enter)"),
       {"x", 2, 13},
       Shown("x"),
       1},
      {"Enter during the beep of a correction",
       {.text = "", .cursor = 60},
       Keys(R"("x" ~40 Enter ~200 "y" ~200 Enter)"),
       {std::string(59, ' ') + "y", 60, 13},
       Marks(59) + "y",
       2},
  });
}

// The columns 0 and 200 lie outside the field, yet they come back unchanged and without a beep,
// and the trailing spaces stay in the text. Painting must also leave the hardware cursor where it
// was.
TEST(LineEditor, AKeyOf255OnlyShowsTheLine) {
  const uint8_t cursors[] = {0, 7, 200};
  for (const uint8_t cursor : cursors) {
    SCOPED_TRACE(int{cursor});
    LineField field;
    ASSERT_TRUE(field.opened);
    const vpc::CursorState cursor_before = field.f.pc.Cursor();
    EXPECT_EQ(field.Edit({.text = "abc  ", .cursor = cursor, .key = kLineShowOnly}, Keys("x")),
              (Outcome{"abc  ", cursor, kLineShowOnly}));
    EXPECT_EQ(field.ScreenChanges(Shown("abc  ")), "");
    EXPECT_EQ(field.f.pc.Cursor(), cursor_before);
    EXPECT_TRUE(field.f.pc.Tones().empty());
    // The scripted key was never waited for.
    EXPECT_FALSE(field.f.pc.clock().ScriptDone());
  }
}

// Entry i holds the state before key i + 1, so a key's effect is found one entry later: Del is the
// fifth key, and its "b " stands in the sixth entry. Ins then gives " b" and not " b" with a
// further space, so the blank left by Del is not pushed along.
TEST(LineEditor, EachKeyIsHandledAndShownBeforeTheNextIsAwaited) {
  LineField field;
  ASSERT_TRUE(field.opened);
  field.Edit({.text = "", .cursor = 1, .end_keys = MakeKeySet({kRight})},
             Keys(R"("a" "b" Left Left Del Ins End Home Tab Shift-Tab Right Enter)"));
  const std::vector<std::string> fields_seen = {
      Marks(60),   'a' + Marks(59), Shown("ab"), Shown("ab"), Shown("ab"), Shown("b "),
      Shown(" b"), Shown(" b"),     Shown(" b"), Shown(" b"), Shown(" b"), Shown(" b"),
  };
  const std::vector<int> cursors_seen = {1, 2, 3, 2, 1, 1, 1, 3, 1, 11, 1, 2};
  const std::vector<vpc::ScreenShot>& shots = field.f.pc.ShotsBeforeKeys();
  // An ASSERT, because the loop below indexes fields_seen by the number of shots.
  ASSERT_EQ(shots.size(), fields_seen.size());
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("before key " + std::to_string(i + 1));
    EXPECT_EQ(shots[i].Text(kScreenRow, kScreenColumn, kFieldLength), fields_seen[i]);
  }
  EXPECT_EQ(field.CursorsBeforeKeys(), cursors_seen);
}

// With a frame the inside begins one row and one column further in, so the field stands at top +
// row and left + column: 3 + 3 = 6 and 4 + 5 = 9. Without one it is one less each way, 5 and 8.
TEST(LineEditor, TheFieldStandsInTheInsideOfTheCurrentWindow) {
  struct Window {
    const char* what;
    uint8_t top, left, style;
    uint8_t column, row;
    int screen_row, screen_column;  // of the field's first character
  };
  const Window windows[] = {
      {"framed", 3, 4, 4, 5, 3, 6, 9},
      {"unframed", 3, 4, 0, 5, 3, 5, 8},
      {"framed, field at the inside's corner", 10, 20, 1, 1, 1, 11, 21},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    PagesFixture f;
    f.services().windows.InitWindows(kCharsOnly, false);
    ASSERT_TRUE(
        f.services().windows.OpenWindow(w.top, w.left, 8, 40, 0x1E, 0x1F, w.style, 0).has_value());
    const vpc::ScreenShot before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
    // Right moves from column 2 to 3, so the 'z' replaces the 'c' and the cell checked is the
    // field's third, two columns right of its first.
    f.pc.Type(Keys(R"(Right "z" Enter)"));
    std::string text = "abc";
    uint8_t cursor = 2, key = 0;
    EditLine(f.services(), w.column, w.row, text, 30, Printable(), {}, kLineModePlain, cursor, key);
    EXPECT_EQ(text, "abz");
    EXPECT_EQ(f.pc.Text(w.screen_row, w.screen_column, 3), "abz");
    EXPECT_EQ(f.pc.AttrAt(w.screen_row, w.screen_column + 2),
              before.AttrAt(w.screen_row, w.screen_column + 2));
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 3u);
    // The second shot is the one before 'z', after Right has moved the cursor. Its row and column
    // count from 0, hence the + 1.
    const vpc::CursorState& typing_at = f.pc.ShotsBeforeKeys()[1].cursor;
    EXPECT_EQ(typing_at.row + 1, w.screen_row);
    EXPECT_EQ(typing_at.column + 1, w.screen_column + 2);
  }
}

}  // namespace
}  // namespace vantorel::vlu
