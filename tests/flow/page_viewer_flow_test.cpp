// The PAGE command from start to end on the headless machine, with the
// Instructor resident in the same process: paging, the field steps and the
// arrows, the key list and the way out, Alt-E into the help editor or the
// field hints, and the record exchange before every key.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/multiplex_interface.hpp"
#include "link/resident_handler.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "screen/window_stack.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/scripted_instructor.hpp"
#include "support/shown_screen.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"
#include "viewer/page_command.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

// MAIN with three fields, CUST with one, NONE without any.
const std::string kThreePages = test::SchemaOf("T:\\", "R:\\",
                                               "page 1 MAIN\n"
                                               "field 1 5 20\n"
                                               "field 3 6 20\n"
                                               "field 7 10 40\n"
                                               "page 4 CUST\n"
                                               "field 2 7 30\n"
                                               "page 6 NONE\n");

// With one page in the schema, the next and the previous page are both MAIN itself, so PgDn and
// PgUp have nowhere else to go.
const std::string kMainOnly = test::SchemaOf("T:\\", "R:\\",
                                             "page 1 MAIN\n"
                                             "field 1 5 20\n");

// The same pages without MAIN, as a reload may bring.
const std::string kMainDropped = test::SchemaOf("T:\\", "R:\\",
                                                "page 4 CUST\n"
                                                "field 2 7 30\n"
                                                "page 6 NONE\n");

// A recorded page: blanks, with its title where the application shows it.
std::string PageFile(std::string_view title) {
  // 25 rows of 80 cells, two bytes a cell: the character first, then its attribute. The vector
  // starts as zero bytes, so the loop has to write a blank into each cell.
  std::vector<uint8_t> image(25 * 80 * 2);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  // The title starts at index 75 of the top row, which is column 76. For MAIN the characters go to
  // bytes 150, 152, 154 and 156, each followed by its attribute. Five characters fit before the
  // row ends; a sixth would run on into row 2.
  for (size_t i = 0; i < title.size(); ++i) {
    image[2 * (75 + i)] = static_cast<uint8_t>(title[i]);
    image[2 * (75 + i) + 1] = 0x1F;
  }
  return PagesFixture::FileBytes(image);
}

// `VLU PAGE` on a headless machine with T: and R: of the test's own; the
// page files of `titles` on T:.
struct ViewRun {
  // A page named in `schema` but left out of `titles` is known to the Instructor and has no file,
  // which is how the tests make pages that cannot be opened.
  explicit ViewRun(std::string_view schema = kThreePages,
                   const std::vector<std::string>& titles = {"MAIN", "CUST", "NONE"},
                   bool unlocked = true) {
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    for (const std::string& title : titles) {
      // MAIN becomes ABMAIN.SCR. The help files the tests look for, such as ABMAIN.H03, are in the
      // same folder under the same stem.
      test::WriteHostFile(disk / ("AB" + title + ".SCR"), PageFile(title));
    }
    // The run keeps its own shared pointer beside the one given to the resident, so a test can
    // steer calls beforehand and read the calls and the record afterwards.
    instructor = std::make_shared<test::ScriptedInstructor>(test::ParsedSchema(schema), unlocked);
    vantorel::link::InstallResident(pc.pc(), instructor);
  }

  // Runs `VLU PAGE` with `keys` (the first ends the title screen), the
  // viewer run `viewings` times in a row; what was shown before each key.
  std::vector<std::string> RunPage(const std::vector<std::string>& keys, int viewings = 1) {
    // Shots and keys are both set up before the utility starts, because RunUtility returns only
    // when the command has ended.
    pc.ShootBeforeEachKey();
    pc.Type(test::Slowly(keys));
    CommandTable commands;
    // `viewings` is copied into both lambdas, since the command object lives on after the factory
    // call that makes it.
    commands["PAGE"] = [viewings](const CommandContext& run) {
      return std::make_unique<test::ProbeCommand>(
          [&services = run.services, &pages = run.pages, &help = run.help_editor, viewings] {
            // Each viewing gets a new PageCommand over the same services, so whatever lasts from
            // one viewing to the next is kept outside that object. The test of the failed second
            // call depends on this.
            for (int i = 0; i < viewings; ++i) PageCommand(services, pages, help).Run();
          });
    };
    Utility utility(pc.runtime(), std::move(commands));
    exit_code = test::RunUtility(utility, {"PAGE"});
    // Read while `utility` still exists, as it is local to this function. A count above 0 means
    // that a window was left open.
    windows_left = utility.services().windows.WindowCount();
    return test::ShownScreens(pc.ShotsBeforeKeys());
  }

  // Only tones of 880 Hz count as beeps; a tone of another pitch is passed over.
  int Beeps() {
    int beeps = 0;
    for (const vpc::Tone& tone : pc.Tones()) beeps += tone.frequency_hz == 880 ? 1 : 0;
    return beeps;
  }
  // The multiplex functions called after the two exchanges of the start-up.
  std::vector<uint16_t> CallsAfterStart() const {
    // The check does not stop the test, so the short list is returned as it is: begin() + 2 on
    // fewer than two calls would be undefined. An ASSERT is no choice here, because it needs a
    // function returning void.
    const std::vector<uint16_t>& calls = instructor->calls();
    EXPECT_GE(calls.size(), 2u);
    return calls.size() < 2 ? calls : std::vector<uint16_t>(calls.begin() + 2, calls.end());
  }

  // Members are destroyed in reverse order, so both folders outlive the machine whose drives are
  // mapped to them.
  test::TempFolder disk{"vlu-view-disk"};
  test::TempFolder ram{"vlu-view-ram"};
  vpc::HeadlessPc pc;
  std::shared_ptr<test::ScriptedInstructor> instructor;
  // Both start at -1, which no test expects, so a value that RunPage never set cannot pass for a
  // clean end.
  int exit_code = -1;
  int windows_left = -1;
};

// One call, not two: an exchange makes this call twice, so n exchanges appear in the list as 2n
// entries.
constexpr uint16_t kPair = vantorel::multiplex::kCallUser;

// Each row is one whole run, from the title screen to the end of the command. The last key has no
// screen after it, so its effect is checked through the exit code and the windows left.
TEST(PageViewerFlow, KeysOfTheViewer) {
  struct Case {
    const char* name;
    std::string_view schema;
    std::vector<std::string> files;
    std::vector<std::string> keys;
    // shown[i] is the screen on which keys[i] was pressed, so the result of keys[i] is found in
    // shown[i + 1].
    std::vector<std::string> shown;
    int beeps;
  };
  const std::vector<std::string> all = {"MAIN", "CUST", "NONE"};
  // Positions are row, column, counted from 1. A page opens at its first field, or at 1,1 without
  // fields. In the case of the arrows, two Downs move the cursor from 5,20 to 7,20 while field 1
  // stays current, so Tab goes to the second field at 6,20 and not to the third at 10,40. In the
  // last case X only ends the title screen; Space, F1 and Ins make the three beeps.
  const Case cases[] = {
      {"a single page is shown again by PgDn and by PgUp",
       kMainOnly,
       {"MAIN"},
       {"Enter", "PgDn", "PgUp", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 5,20", "page MAIN at 5,20", "key list",
        "sure?"},
       0},
      {"with only the shown page's file, PgDn shows it again and PgUp beeps and ends",
       kThreePages,
       {"MAIN"},
       {"Enter", "Tab", "PgDn", "PgUp"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 6,20", "page MAIN at 5,20"},
       1},
      {"PgDn and PgUp step round the pages whose files open",
       kThreePages,
       all,
       {"Enter", "PgDn", "PgDn", "PgDn", "PgUp", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page CUST at 7,30", "page NONE at 1,1",
        "page MAIN at 5,20", "page NONE at 1,1", "key list", "sure?"},
       0},
      {"Tab and Enter step round the fields, Shift-Tab back, Home and End to the ends",
       kThreePages,
       all,
       {"Enter", "Tab", "Tab", "Enter", "Shift-Tab", "End", "Home", "Shift-Tab", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 6,20", "page MAIN at 10,40",
        "page MAIN at 5,20", "page MAIN at 10,40", "page MAIN at 10,40", "page MAIN at 5,20",
        "page MAIN at 10,40", "key list", "sure?"},
       0},
      {"Tab and Enter on a page without fields stay at row 1, column 1",
       kThreePages,
       {"NONE"},
       {"Enter", "Tab", "Enter", "Home", "End", "Esc", "Esc", "Y"},
       {"title screen", "page NONE at 1,1", "page NONE at 1,1", "page NONE at 1,1",
        "page NONE at 1,1", "page NONE at 1,1", "key list", "sure?"},
       0},
      {"Left from the top-left cell and Right from the bottom-right cell wrap round the screen",
       kThreePages,
       {"NONE"},
       {"Enter", "Left", "Right", "Right", "Left", "Esc", "Esc", "Y"},
       {"title screen", "page NONE at 1,1", "page NONE at 25,80", "page NONE at 1,1",
        "page NONE at 1,2", "page NONE at 1,1", "key list", "sure?"},
       0},
      {"Up and Down wrap between the top and bottom rows in the same column",
       kThreePages,
       {"NONE"},
       {"Enter", "Up", "Down", "Down", "Up", "Esc", "Esc", "Y"},
       {"title screen", "page NONE at 1,1", "page NONE at 25,1", "page NONE at 1,1",
        "page NONE at 2,1", "page NONE at 1,1", "key list", "sure?"},
       0},
      {"Up and Down from a field move one row",
       kThreePages,
       all,
       {"Enter", "Up", "Down", "Down", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 4,20", "page MAIN at 5,20",
        "page MAIN at 6,20", "key list", "sure?"},
       0},
      {"the arrows leave the current field where it was",
       kThreePages,
       all,
       {"Enter", "Down", "Down", "Tab", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 6,20", "page MAIN at 7,20",
        "page MAIN at 6,20", "key list", "sure?"},
       0},
      {"Esc, Esc and N stay in the viewer with one beep",
       kThreePages,
       all,
       {"Enter", "Esc", "Esc", "N", "Tab", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "key list", "sure?", "page MAIN at 5,20",
        "page MAIN at 6,20", "key list", "sure?"},
       1},
      {"PgDn in the key list shows the next page",
       kThreePages,
       all,
       {"Enter", "Esc", "PgDn", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "key list", "page CUST at 7,30", "key list", "sure?"},
       0},
      {"Tab in the key list steps to the next field",
       kThreePages,
       all,
       {"Enter", "Esc", "Tab", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "key list", "page MAIN at 6,20", "key list", "sure?"},
       0},
      {"Esc and Y from the key list end without a beep",
       kThreePages,
       all,
       {"Enter", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "key list", "sure?"},
       0},
      {"other keys beep, plain and extended",
       kThreePages,
       all,
       {"X", "Space", "F1", "Ins", "Esc", "Esc", "Y"},
       {"title screen", "page MAIN at 5,20", "page MAIN at 5,20", "page MAIN at 5,20",
        "page MAIN at 5,20", "key list", "sure?"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine, new folders and a new Instructor for each row, so that no beep, file or call
    // carries over.
    ViewRun r(c.schema, c.files);
    // This has to come first: the checks below read what the run leaves behind.
    EXPECT_EQ(r.RunPage(c.keys), c.shown);
    EXPECT_EQ(r.Beeps(), c.beeps);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.windows_left, 0);
    EXPECT_TRUE(r.pc.clock().ScriptDone());
  }
}

// The two calls of the start-up are made on a locked system too, as CallsAfterStart expects them;
// what is missing are the calls before the viewer's keys.
TEST(PageViewerFlow, ALockedSystemListsSevenKeysRefusesAltEAndMakesNoExchange) {
  ViewRun r(kThreePages, {"MAIN", "CUST", "NONE"}, /*unlocked=*/false);
  const std::vector<std::string> shown = r.RunPage({"Enter", "Alt-E", "Esc", "Esc", "Y"});

  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page MAIN at 5,20", "page MAIN at 5,20",
                                      "key list without Alt-E", "sure?"}));
  // The beep is the answer to Alt-E, which leaves page and cursor as they were.
  EXPECT_EQ(r.Beeps(), 1);
  EXPECT_TRUE(r.CallsAfterStart().empty());
  EXPECT_FALSE(std::filesystem::exists(r.disk / "ABMAIN.H01"));
  // The key list's seven lines, the box's frame above and below.
  const vpc::ScreenShot& list = r.pc.ShotsBeforeKeys()[3];
  // Rows count from 1, so 0 can stand for "not found" and also keeps the loop going until the
  // first match.
  int top = 0;
  for (int row = 1; row <= 25 && top == 0; ++row) {
    if (list.Row(row).find("Press:") != std::string::npos) top = row;
  }
  // Fatal, because the rows below are worked out from `top`, and from 0 they would point at
  // unrelated lines.
  ASSERT_NE(top, 0);
  // "Press:" is on the first of the seven lines, so top + 6 is the last and top + 5 the one before
  // it.
  EXPECT_NE(list.Row(top + 6).find("--------- OTHER KEYS BEEP ---------"), std::string::npos);
  EXPECT_NE(list.Row(top + 5).find("  Escape Key:=   Quit PAGE viewing."), std::string::npos);
}

// The viewer itself reads three keys here: Tab, Alt-E and the first Esc after the editor. That
// gives four user calls before the editor's disable and enable, and two after them. The keys in
// between go to the editor and its questions and cause no exchange.
TEST(PageViewerFlow, AltEOnAFieldEditsItsHelpWithTheInstructorDisabledAndSavesIt) {
  ViewRun r;
  const std::vector<std::string> shown =
      r.RunPage({"Enter", "Tab", "Alt-E", "Y", "\"Hi\"", "Alt-X", "Y", "Esc", "Esc", "Y"});

  // The quoted "Hi" is two keys, so the editor is seen three times: before H, before i and before
  // Alt-X. The first Y answers the question about the new file, the second the colour dialog.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page MAIN at 5,20", "page MAIN at 6,20",
                                      "new file?", "help editor", "help editor", "help editor",
                                      "colour dialog", "page MAIN at 6,20", "key list", "sure?"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Beeps(), 0);
  // Field 3 is the one at the cursor.
  const std::optional<vantorel::records::HelpTextRecord> saved =
      test::HelpFileOnDisk(r.disk / "ABMAIN.H03");
  // Fatal, since the optional is dereferenced next.
  ASSERT_TRUE(saved.has_value());
  const vantorel::records::HelpTextRecord& record = *saved;
  EXPECT_TRUE(vantorel::records::IsSoundHelpTextRecord(record));
  // Typed over the new file's "New file.", from its first column.
  EXPECT_EQ(record.Lines[0].Str(), "Hiw file.");
  // An exchange before each key the viewer reads; the editor between 11h and 10h.
  EXPECT_EQ(r.CallsAfterStart(),
            (std::vector<uint16_t>{kPair, kPair, kPair, kPair, vantorel::multiplex::kDisable,
                                   vantorel::multiplex::kEnable, kPair, kPair}));
}

// Only the exact cell of a field counts as being on it: field 1 is at 5,20 and the cursor at 5,21.
// Space takes the hints away. The Tab after them goes to the first field at 5,20, whereas after
// arrows alone it goes on from the current field, which would be 6,20.
TEST(PageViewerFlow, AltEOneCellOffAFieldShowsTheFieldHints) {
  ViewRun r;
  const std::vector<std::string> shown =
      r.RunPage({"Enter", "Right", "Alt-E", "Space", "Tab", "Esc", "Esc", "Y"});

  EXPECT_EQ(shown, (std::vector<std::string>{
                       "title screen", "page MAIN at 5,20", "page MAIN at 5,21", "field hints",
                       "page MAIN at 5,21", "page MAIN at 5,20", "key list", "sure?"}));
  // The hints' own beep; no editing, no help file.
  EXPECT_EQ(r.Beeps(), 1);
  EXPECT_FALSE(std::filesystem::exists(r.disk / "ABMAIN.H01"));
  // A disable or enable in the list would mean that the help editor had been entered.
  for (const uint16_t call : r.CallsAfterStart()) EXPECT_EQ(call, kPair);
}

// Three keys read by the viewer make three exchanges, hence six calls.
TEST(PageViewerFlow, AnExchangeBeforeEveryKeyWhileUnlocked) {
  ViewRun r;
  const std::vector<std::string> shown = r.RunPage({"Enter", "Tab", "PgDn", "Esc", "Esc", "Y"});

  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page MAIN at 5,20", "page MAIN at 6,20",
                                      "page CUST at 7,30", "key list", "sure?"}));
  // Tab, PgDn and Esc are read by the viewer; the key list and the question
  // read their own keys.
  EXPECT_EQ(r.CallsAfterStart(), std::vector<uint16_t>(6, kPair));
  // The viewer leaves its mark in the record in an ordinary run; the acknowledgement stays 0
  // because the Instructor gave no signal.
  EXPECT_EQ(r.instructor->core().record().ViewerMark, 1);
  EXPECT_EQ(r.instructor->core().record().SignalAcknowledged, 0);
}

TEST(PageViewerFlow, TheInstructorsSignalIsAcknowledged) {
  ViewRun r;
  // User calls are numbered from 1 and the start-up makes the first two, so the first Tab has
  // calls 3 and 4. The signal therefore comes between the two halves of that exchange, with two
  // more exchanges to follow for the second Tab and the Esc.
  r.instructor->BeforeUserCall(4, [](test::ScriptedInstructor& i) { i.core().Signal(); });
  // The screens are left unchecked, as this test is about the record alone.
  static_cast<void>(r.RunPage({"Enter", "Tab", "Tab", "Esc", "Esc", "Y"}));

  // Acknowledging does not clear the signal: both are 1 at the end.
  EXPECT_EQ(r.instructor->core().record().InstructorSignal, 1);
  EXPECT_EQ(r.instructor->core().record().SignalAcknowledged, 1);
  EXPECT_EQ(r.instructor->core().record().ViewerMark, 1);
}

TEST(PageViewerFlow, APageWhoseTitleTheInstructorClearedTurnsTheNextKeyIntoTheKeyList) {
  ViewRun r;
  // Call 5 is the first of the second Tab's exchange. MAIN is thus dropped after that key was
  // pressed and before it is handled, and the change is noticed in time for this same key.
  r.instructor->BeforeUserCall(
      5, [](test::ScriptedInstructor& i) { i.core().Reload(test::ParsedSchema(kMainDropped)); });
  const std::vector<std::string> shown =
      r.RunPage({"Enter", "Tab", "Tab", "PgDn", "Esc", "Esc", "Y"});

  // The second Tab becomes Esc; PgDn in the key list goes on to CUST.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page MAIN at 5,20", "page MAIN at 6,20",
                                      "key list", "page CUST at 7,30", "key list", "sure?"}));
  // The replaced key is not treated as a wrong one, so it makes no beep.
  EXPECT_EQ(r.Beeps(), 0);
  EXPECT_TRUE(r.pc.clock().ScriptDone());
}

// Call 3 is the first half of the first exchange. The box it brings up reads a key of its own,
// Space, while the viewer's key is still waiting to be handled, so that key must survive the
// reading of another.
TEST(PageViewerFlow, AFailedFirstCallIsReportedAndTheKeyStillHandled) {
  struct Case {
    const char* name;
    std::string key;
    std::string after;
  };
  // Field 3 lies straight below field 1, so Tab by its field step and Down by its row step both
  // reach 6,20.
  const Case cases[] = {
      {"a plain key", "Tab", "page MAIN at 6,20"},
      {"an extended key keeps its scan code across the box", "Down", "page MAIN at 6,20"},
      {"PgDn", "PgDn", "page CUST at 7,30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRun r;
    r.instructor->FailUserCall(3, 1);
    // Space is for the error box; `c.key` is pressed once and not again after it.
    const std::vector<std::string> shown = r.RunPage({"Enter", c.key, "Space", "Esc", "Esc", "Y"});
    EXPECT_EQ(shown, (std::vector<std::string>{"title screen", "page MAIN at 5,20",
                                               "exchange error", c.after, "key list", "sure?"}));
    // The exchanges go on.
    EXPECT_EQ(r.CallsAfterStart(), std::vector<uint16_t>(4, kPair));
    EXPECT_TRUE(r.pc.clock().ScriptDone());
  }
}

// The exchanges fall on calls 3 and 4 for the first Tab, 5 and 6 for the first Esc, then 7 and 8,
// 9 and 10 in the second viewing. A failure at 4 leaves calls 3 and 4, so two; a failure at 8
// leaves 3 to 8, so six. The failed call is counted as well.
TEST(PageViewerFlow, AFailedSecondCallEndsTheExchangesForTheRestOfTheRun) {
  struct Case {
    const char* name;
    int failing_call;
    size_t calls_after_start;
  };
  // Two viewings, each reading Tab and Esc: four exchanges when none fails.
  const Case cases[] = {
      {"none fails", 0, 8},
      {"the second call of the first exchange", 4, 2},
      {"the second call of the third exchange", 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRun r;
    // 0 stands for no failure, which is free to use because calls are numbered from 1.
    if (c.failing_call != 0) r.instructor->FailUserCall(c.failing_call, 1);
    const std::vector<std::string> shown =
        r.RunPage({"Enter", "Tab", "Esc", "Esc", "Y", "Tab", "Esc", "Esc", "Y"}, /*viewings=*/2);
    // Nothing is shown for it; the second viewing starts again at MAIN.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "title screen", "page MAIN at 5,20", "page MAIN at 6,20", "key list",
                         "sure?", "page MAIN at 5,20", "page MAIN at 6,20", "key list", "sure?"}));
    // With call 4 failing, the second viewing makes no call either, so the end of the exchanges
    // outlasts the PageCommand that met the failure.
    EXPECT_EQ(r.CallsAfterStart(), std::vector<uint16_t>(c.calls_after_start, kPair));
    EXPECT_TRUE(r.pc.clock().ScriptDone());
  }
}

// The schema still names three pages, but none has a file to open. Space takes the message away,
// and the command ends without the key list or the question.
TEST(PageViewerFlow, NoPageToShowIsReportedAndTheCommandEnds) {
  ViewRun r(kThreePages, {});
  const std::vector<std::string> shown = r.RunPage({"Enter", "Space"});

  EXPECT_EQ(shown, (std::vector<std::string>{"title screen", "no page to show"}));
  // Having nothing to show is not an error of the command, so the exit code stays 0.
  EXPECT_EQ(r.exit_code, 0);
  // The viewer never comes to read a key of its own, so there is no exchange although the system
  // is unlocked.
  EXPECT_TRUE(r.CallsAfterStart().empty());
  EXPECT_TRUE(r.pc.clock().ScriptDone());
}

}  // namespace
}  // namespace vantorel::vlu
