// The page viewer's parts on the headless machine: the arrows' cursor moves
// inside the text window, the key list, the record exchange before a key,
// Alt-E's choice of the page and field, and the screen and cursor given
// back at the end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"
#include "support/test_schema.hpp"
#include "viewer/cursor_moves.hpp"
#include "viewer/edit_at_cursor.hpp"
#include "viewer/instructor_resync.hpp"
#include "viewer/key_help.hpp"
#include "viewer/page_command.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

// The exchange tests need a page to view and another that can outlive it: one case reloads the
// Instructor with page 4 alone, so page 1 is gone. The text ends in a newline, so a test can
// append one more page line.
const std::string kSchema = test::SchemaOf("T:\\", "R:\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n"
                                           "page 4 CUST\n"
                                           "field 2 7 30\n");

// The BIOS cursor of display page `page`, set through video service 02h.
void SetPageCursor(PagesFixture& f, uint8_t page, uint8_t row, uint8_t col) {
  vpc::Registers regs;
  regs.set_ah(0x02);
  regs.set_bh(page);
  // Service 02h counts rows and columns from 0, while callers pass 1-based screen positions: row
  // 10, column 10 goes out as 9, 9. A row or column of 0 would wrap to 255.
  regs.set_dh(static_cast<uint8_t>(row - 1));
  regs.set_dl(static_cast<uint8_t>(col - 1));
  f.pc.pc().Int(0x10, regs);
}

// Left and Right run on through the rows, so Left from column 1 of row 5 lands on row 4, column
// 80, while Up and Down wrap within their column. Start positions are on the screen but answers
// count from the window's corner: with kBox, screen row 7, column 15 is window row 2, column 5,
// and Down gives 3, 5.
TEST(MoveCursorByKey, OneCellOnWrappingInsideTheTextWindow) {
  struct Window {
    uint8_t left, top, right, bottom;
  };
  struct Case {
    const char* name;
    Window window;
    uint8_t from_row, from_col;  // on the screen
    uint8_t key;
    uint8_t row, col;  // inside the window
  };
  constexpr Window kScreen{1, 1, 80, 25};
  constexpr Window kBox{11, 6, 30, 10};  // 5 rows of 20 columns
  // In the last case, screen row 20, column 50 is pulled to the box's nearest cell, row 10, column
  // 30. That is row 5, column 20 inside the window, and Up then answers row 4, column 20.
  const Case cases[] = {
      {"Up", kScreen, 10, 10, keys::kUpScan, 9, 10},
      {"Up from the top row", kScreen, 1, 33, keys::kUpScan, 25, 33},
      {"Down", kScreen, 10, 10, keys::kDownScan, 11, 10},
      {"Down from the bottom row", kScreen, 25, 5, keys::kDownScan, 1, 5},
      {"Left", kScreen, 10, 10, keys::kLeftScan, 10, 9},
      {"Left from the left column", kScreen, 5, 1, keys::kLeftScan, 4, 80},
      {"Left from the top-left cell", kScreen, 1, 1, keys::kLeftScan, 25, 80},
      {"Right", kScreen, 10, 10, keys::kRightScan, 10, 11},
      {"Right from the right column", kScreen, 3, 80, keys::kRightScan, 4, 1},
      {"Right from the bottom-right cell", kScreen, 25, 80, keys::kRightScan, 1, 1},
      {"Up from a window's top row", kBox, 6, 11, keys::kUpScan, 5, 1},
      {"Down inside a window", kBox, 7, 15, keys::kDownScan, 3, 5},
      {"Left from a window's top-left cell", kBox, 6, 11, keys::kLeftScan, 5, 20},
      {"Right from a window's bottom-right cell", kBox, 10, 30, keys::kRightScan, 1, 1},
      {"Right from a window's right column", kBox, 8, 30, keys::kRightScan, 4, 1},
      {"a cursor outside the window starts at its nearest cell", kBox, 20, 50, keys::kUpScan, 4,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps the window and cursor set by one case from reaching the
    // next.
    PagesFixture f;
    f.services().keys.console().SetWindow(c.window.left, c.window.top, c.window.right,
                                          c.window.bottom);
    SetPageCursor(f, 0, c.from_row, c.from_col);
    uint8_t row = 0;
    uint8_t col = 0;
    // The result says whether the key was one of the arrows, and the new position comes back
    // through `row` and `col`. The page given here must be the one SetPageCursor set, page 0.
    ASSERT_TRUE(MoveCursorByKey(f.services().screen, f.services().keys, 0, c.key, row, col));
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    // The cursor itself is the viewer's to move.
    EXPECT_EQ(f.pc.Cursor().row, c.from_row - 1);
    // Cursor() counts from 0 and the table from 1, hence the subtraction.
    EXPECT_EQ(f.pc.Cursor().column, c.from_col - 1);
  }
}

// The two pages hold different cursors so that the answer shows which was read: Right from page
// 2's 3, 3 gives 3, 4, where page 0's cursor would have given 10, 11.
TEST(MoveCursorByKey, StartsFromTheCursorOfTheDisplayPageItIsGiven) {
  PagesFixture f;
  SetPageCursor(f, 0, 10, 10);
  SetPageCursor(f, 2, 3, 3);
  uint8_t row = 0;
  uint8_t col = 0;
  ASSERT_TRUE(
      MoveCursorByKey(f.services().screen, f.services().keys, 2, keys::kRightScan, row, col));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 4);
}

TEST(MoveCursorByKey, AnyOtherKeyMovesNothing) {
  // The zero is spelled as uint8_t so that the elements of the braced list share one type, which
  // the loop needs to deduce it.
  for (const uint8_t key : {keys::kHomeScan, keys::kPgDnScan, keys::kTab, uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(key));
    PagesFixture f;
    SetPageCursor(f, 0, 10, 10);
    // These values differ from the cursor's 10, 10, so a refused key that still wrote its start
    // position would be noticed.
    uint8_t row = 7;
    uint8_t col = 8;
    EXPECT_FALSE(MoveCursorByKey(f.services().screen, f.services().keys, 0, key, row, col));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 8);
  }
}

TEST(ShowKeyHelp, TheListHasTheEditLineOnlyWhileUnlocked) {
  const std::vector<std::string_view> unlocked = {
      "Press:",
      "  PgUp/PgDn:=    Prev/Next Screen.",
      "  TabL/TabR:=    Prev/Next Field.",
      "  Home/ End:=    First/Lst Field. ",
      "  Cursor Keys:=  Up,Right,Down,Left",
      "  <Alt> + `E':=  Edit file.",
      "  Escape Key:=   Quit PAGE viewing.",
      "--------- OTHER KEYS BEEP ---------",
  };
  std::vector<std::string_view> locked = unlocked;
  // Index 5 is the sixth line, the one for Alt-E. A line added or removed above it in `unlocked`
  // means changing this index too.
  locked.erase(locked.begin() + 5);
  struct Case {
    const char* name;
    uint8_t trainee_lock;
    // A reference, so the two vectors must outlive the table; both are locals of the same test.
    const std::vector<std::string_view>& lines;
  };
  const Case cases[] = {{"unlocked", 0, unlocked}, {"locked", 1, locked}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    f.services().config.TraineeLock = c.trainee_lock;
    f.pc.ShootBeforeEachKey();
    f.pc.Type("~100 x");
    // Taken before the list is drawn, to be compared with the cells once the key has closed it.
    const std::vector<uint8_t> before = f.ScreenCells();

    EXPECT_EQ(ShowKeyHelp(f.services()), 'x');

    const MessageBox& messages = f.services().messages;
    // The count is asserted first, so the loop below asks only for lines the message box holds.
    ASSERT_EQ(messages.lines_held(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The message box numbers its lines from 1 and the vector from 0.
      EXPECT_EQ(messages.line(static_cast<int>(i + 1)), c.lines[i]) << i;
    }
    // Shown while the key was awaited, with the cursor hidden, and gone after.
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& shown = f.pc.ShotsBeforeKeys()[0];
    for (const std::string_view line : c.lines) EXPECT_TRUE(test::Shows(shown, line));
    EXPECT_FALSE(test::Shows(shown, MessageBox::kProductLine));
    EXPECT_FALSE(shown.cursor.visible);
    EXPECT_EQ(f.ScreenCells(), before);
  }
}

// The console gives an extended key in two reads, first 0 and then the scan code. ShowKeyHelp
// takes only the first, so its caller must do the second read, or the scan code would be taken for
// the next key.
TEST(ShowKeyHelp, AnExtendedKeyAnswersZeroAndItsScanCodeWaits) {
  PagesFixture f;
  f.pc.Type("~100 PgDn");

  EXPECT_EQ(ShowKeyHelp(f.services()), 0);
  EXPECT_EQ(f.services().keys.console().ReadKey(), keys::kPgDnScan);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

// The Instructor, with a chosen call of its user procedure followed by
// something of a test's own done to the buffer it hands out.
class TamperingInstructor : public vli::InProcessInstructor {
 public:
  explicit TamperingInstructor(const vli::Schema& schema) : InProcessInstructor(schema, true) {}

  uint16_t CallUser(uint16_t id,
                    std::span<uint8_t, vantorel::records::kCommRecordLength> record) override {
    // The real call runs first, so `tamper` works on the buffer as the Instructor filled it, and
    // the status returned is still the Instructor's own.
    const uint16_t status = InProcessInstructor::CallUser(id, record);
    if (++user_calls_ == tampered_call && tamper) tamper(record);
    return status;
  }

  // Calls are counted from 1, because the counter goes up before it is compared. The default 0
  // therefore matches no call.
  int tampered_call = 0;
  std::function<void(std::span<uint8_t, vantorel::records::kCommRecordLength>)> tamper;

 private:
  int user_calls_ = 0;
};

// The utility's services with the Instructor resident and found, the
// viewer on page 1.
struct ResyncFixture : PagesFixture {
  // The handler must be resident before InstallCheck can find it. Test and handler share one
  // Instructor, so a test can still signal, reload or fail it after installation. The check is an
  // EXPECT because gtest's ASSERT macros return from the function, which a constructor does not
  // allow.
  ResyncFixture() : instructor(std::make_shared<TamperingInstructor>(test::ParsedSchema(kSchema))) {
    vantorel::link::InstallResident(pc.pc(), instructor);
    EXPECT_TRUE(services().instructor.InstallCheck());
    // The record the start-up's exchange left the utility with.
    services().instructor.CommRecord = instructor->core().record();
    // Page 1 is MAIN in kSchema, so the viewed page is in the record until a test removes it.
    pages().CurrentPage = 1;
  }
  std::shared_ptr<TamperingInstructor> instructor;
};

TEST(ResyncWithInstructor, ThePairOfCallsBeforeAKey) {
  struct Case {
    const char* name;
    std::function<void(ResyncFixture&)> arrange;
    uint8_t key_after;
    uint8_t present_after;
    bool error_shown;
    uint8_t acknowledged;  // in the record, and at the Instructor
    // Whether the Instructor took the flags from the second call: not when
    // it failed, nor when the first failed, which left the Instructor
    // waiting for the first call of a pair.
    bool handed_back;
  };
  const Case cases[] = {
      {"a plain exchange", [](ResyncFixture&) {}, keys::kTab, 1, false, 0, true},
      {"a raised signal is acknowledged", [](ResyncFixture& f) { f.instructor->core().Signal(); },
       keys::kTab, 1, false, 1, true},
      {"a failed first call is reported, the key kept and the exchanges go on",
       [](ResyncFixture& f) {
         // Only the first call fails. The Space on the next line answers the error message, which
         // waits for a key.
         f.instructor->FailUserCall(1, 5);
         f.pc.Type("~500 Space");
       },
       keys::kTab, 1, true, 0, false},
      {"a failed second call ends the exchanges, silently",
       [](ResyncFixture& f) { f.instructor->FailUserCall(2, 5); }, keys::kTab, 0, false, 0, false},
      {"the page being viewed gone from the record makes the key Esc",
       [](ResyncFixture& f) {
         // The first call brings back a record without page 1, the page being viewed, so the Tab
         // passed in comes out as Esc.
         f.instructor->core().Reload(test::ParsedSchema("title 1 76\npage 4 CUST\nfield 2 7 30\n"));
       },
       keys::kEsc, 1, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResyncFixture f;
    c.arrange(f);
    f.pc.ShootBeforeEachKey();
    // Each case starts from Tab, so `key_after` shows whether the exchange replaced the key.
    uint8_t key = keys::kTab;

    ResyncWithInstructor(f.services().instructor, f.services().messages, f.pages(), key);

    const InstructorLink& link = f.services().instructor;
    EXPECT_EQ(key, c.key_after);
    EXPECT_EQ(link.InstructorPresent, c.present_after);
    // Both calls are made in every case: a failed first call does not cancel the second.
    EXPECT_EQ(f.instructor->calls(), std::vector<uint16_t>(2, vantorel::multiplex::kCallUser));
    // A shot is taken for each key awaited, so no shots means that no message stopped to wait.
    // That is how the silent failure of the second call is told from the reported failure of the
    // first.
    EXPECT_EQ(f.pc.ShotsBeforeKeys().size(), c.error_shown ? 1u : 0u);
    if (c.error_shown && !f.pc.ShotsBeforeKeys().empty()) {
      EXPECT_TRUE(test::Shows(f.pc.ShotsBeforeKeys()[0], kSchemaCommunicationError));
    }
    // The utility's own copy is marked even when a call fails; only the Instructor's copy, checked
    // below, depends on `handed_back`.
    EXPECT_EQ(link.CommRecord.ViewerMark, 1);
    EXPECT_EQ(link.CommRecord.SignalAcknowledged, c.acknowledged);
    // Comparing the byte forms covers the whole record as it is exchanged, without naming its
    // fields one by one.
    EXPECT_EQ(vantorel::records::CommRecordToBytes(link.CommRecord),
              vantorel::records::CommRecordToBytes(link.SavedRecord));
    EXPECT_EQ(f.instructor->core().record().ViewerMark, c.handed_back ? 1 : 0);
    EXPECT_EQ(f.instructor->core().record().SignalAcknowledged, c.handed_back ? c.acknowledged : 0);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(ResyncWithInstructor, TheRecordIsTheFirstCallsWithTheFlagsAndTheSecondCallsIsDropped) {
  ResyncFixture f;
  // The Instructor's record has a page more than the utility's copy.
  f.instructor->core().Reload(test::ParsedSchema(std::string(kSchema) + "page 9 LAST\n"));
  // The second call's buffer comes back with another prefix and an empty page 1. Were it taken
  // over, FilePrefix would read ZZ and page 1 would lose its title.
  f.instructor->tampered_call = 2;
  f.instructor->tamper = [](std::span<uint8_t, vantorel::records::kCommRecordLength> buffer) {
    vantorel::records::CommRecord changed = vantorel::records::CommRecordFromBytes(buffer);
    changed.FilePrefix.Assign("ZZ");
    changed.SetPage(1, vantorel::records::PageEntry{});
    const vantorel::records::CommRecordBytes bytes = vantorel::records::CommRecordToBytes(changed);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
  };
  uint8_t key = keys::kTab;

  ResyncWithInstructor(f.services().instructor, f.services().messages, f.pages(), key);

  const vantorel::records::CommRecord& record = f.services().instructor.CommRecord;
  // Page 9 is known only to the reloaded Instructor, so finding it proves that the first call's
  // record replaced the utility's copy.
  EXPECT_EQ(record.Page(9).PageTitle.View(), "LAST");
  EXPECT_EQ(record.Page(1).PageTitle.View(), "MAIN");
  EXPECT_EQ(record.FilePrefix.View(), "AB");
  // The second buffer's empty page 1 must not count as the viewed page having gone, which would
  // have turned the key into Esc.
  EXPECT_EQ(key, keys::kTab);
}

// A screen whose title cells show `title`, the cursor at `row`, `col`.
void ShowTitleAndCursor(PagesFixture& f, std::string_view title, uint8_t row, uint8_t col) {
  // Row 1, column 76 is where the schema's title line puts the title. Four characters fill columns
  // 76 to 79, so the text stays on the row.
  f.services().screen.WriteText(1, 76, 0x07, title);
  f.services().screen.cursor().SetPos(row, col);
}

// The title on the screen decides the page, and only a title found in no slot falls back to
// CurrentPage. The field must then match the cursor's cell exactly. The help file's name is the
// prefix, the page title and the field number: field 2 of CUST gives ABCUST.H02.
TEST(EditFieldAtCursor, ThePageByTheTitleOnTheScreenAndTheFieldAtTheCursor) {
  struct Case {
    const char* name;
    std::string_view screen_title;
    uint8_t row, col;
    uint8_t page_after;
    std::string help_file;  // empty: the hints instead
  };
  // The viewer shows slot 4; slot 1 holds MAIN.
  const Case cases[] = {
      {"the shown page's field", "CUST", 7, 30, 4, "ABCUST.H02"},
      {"the title of another slot makes it the current page", "MAIN", 5, 20, 1, "ABMAIN.H01"},
      {"a title of no slot keeps the page being shown", "ZZZZ", 7, 30, 4, "ABCUST.H02"},
      {"one cell off the field shows the hints", "CUST", 7, 31, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    // Each field is given as its number, row and column, so field 1 of MAIN is at row 5, column
    // 20.
    f.SetPage(1, "MAIN", {{1, 5, 20}});
    f.SetPage(4, "CUST", {{2, 7, 30}});
    f.pages().CurrentPage = 4;
    ShowTitleAndCursor(f, c.screen_title, c.row, c.col);
    f.pc.ShootBeforeEachKey();
    // N to the new-file question, or a key to end the hints.
    f.pc.Type("~500 N");

    EditFieldAtCursor(f.services(), f.pages(), f.help_editor());

    EXPECT_EQ(f.pages().CurrentPage, c.page_after);
    EXPECT_EQ(f.help_editor().HelpFileName.View(), c.help_file);
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& shown = f.pc.ShotsBeforeKeys()[0];
    // Just one of the two screens may appear, the question where a field was found and the hints
    // where none was, so both are checked against the same condition.
    EXPECT_EQ(test::Shows(shown, "Do you wish to initialize"), !c.help_file.empty());
    EXPECT_EQ(test::Shows(shown, "Help is available at blinking checkmarks."), c.help_file.empty());
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

// A page viewer on the fixture's services, with the work buffer taken from
// the heap as the start-up takes it.
struct ViewerFixture : PagesFixture {
  ViewerFixture() {
    const std::optional<vpc::FarPtr> block =
        pc.runtime().heap().Allocate(RunState::kWorkBufferSize);
    EXPECT_TRUE(block.has_value());
    // A failed allocation is recorded by the EXPECT above without stopping the constructor, so
    // value_or supplies a default pointer where value() would throw.
    run().WorkBuffer = block.value_or(vpc::FarPtr{});
    SetPage(2, "MAIN", {{1, 5, 20}});
    // The start position, 7, 9, differs from the cursor's 20, 30 set below, so a test can tell
    // which of the two the viewer returns to.
    run().StartRow = 7;
    run().StartCol = 9;
    services().screen.cursor().SetPos(20, 30);
  }
};

TEST(PageCommand, LeavingGivesBackTheScreenAndPutsTheCursorWhereTheProgramStarted) {
  ViewerFixture f;
  // The page's file must be on the disk before Run: the next test leaves it out and gets the error
  // message instead.
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(3)));
  const std::vector<uint8_t> before = f.ScreenCells();
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~500 Tab ~500 Esc ~500 Esc ~500 Y");

  PageCommand(f.services(), f.pages(), f.help_editor()).Run();

  // The page was shown meanwhile, with the cursor on its field.
  ASSERT_FALSE(f.pc.ShotsBeforeKeys().empty());
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].cells, PagesFixture::Image(3));
  // The field at row 5, column 20 reads as 4, 19 here, as the shot counts from 0.
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].cursor.row, 4);
  EXPECT_EQ(f.pc.ShotsBeforeKeys()[0].cursor.column, 19);
  EXPECT_EQ(f.ScreenCells(), before);
  // Row 7, column 9 counted from 0: the program's start position, not the 20, 30 where the cursor
  // stood when the command began.
  EXPECT_EQ(f.pc.Cursor().row, 6);
  EXPECT_EQ(f.pc.Cursor().column, 8);
  EXPECT_EQ(f.pages().CurrentPage, 2);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

TEST(PageCommand, NoPageToShowIsReportedAndTheScreenIsLeftAsItWas) {
  ViewerFixture f;
  const std::vector<uint8_t> before = f.ScreenCells();
  f.pc.ShootBeforeEachKey();
  // The one key answers the error message. The single shot below shows that the command ends
  // there, with no further key awaited for viewing.
  f.pc.Type("~500 Space");

  PageCommand(f.services(), f.pages(), f.help_editor()).Run();

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_TRUE(test::Shows(f.pc.ShotsBeforeKeys()[0], "Error, unable to located page."));
  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

}  // namespace
}  // namespace vantorel::vlu
