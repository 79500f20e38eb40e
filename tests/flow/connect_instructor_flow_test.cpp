// The utility's link to the resident Instructor at start, on the headless
// machine with an Instructor resident in the same process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/golden_screen.hpp"
#include "support/instructor_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/screen_text.hpp"
#include "support/temp_folder.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

using test::InstallInstructor;
using test::kTwoPageSchema;
using test::RunUtility;

using test::Shows;

// Runs the utility in-process on a simulated PC and checks how its start depends on the
// Instructor: whether it answers, what its record holds and whether the system is locked. A test
// sets up the machine first, with scripted keys, drives and an installed Instructor with a schema,
// then builds the Utility and runs it with a command line. It then reads three things: screen
// shots taken before each key, the utility's own state, and the list of calls the Instructor
// received. Where the choice of command matters, a table of probe commands replaces the real ones
// and notes what ran.
std::string SchemaWithRam(std::string_view ram) {
  return "ram " + std::string(ram) + "\ntitle 1 76\npage 1 MAIN\n";
}

// A machine whose D: is a folder of the test's own, with or without a label.
void UseRamDrive(vpc::Runtime& runtime, const test::TempFolder& folder, std::string label) {
  // Starts from the default drives and replaces D: alone, so C: stays as it was. It must be called
  // before the utility runs, since the RAM disk is looked for during the start.
  vpc::DriveSettings drives = vpc::DriveSettings::Defaults();
  drives['D'] = vpc::DriveSetting{folder.path(), std::move(label), false, false};
  runtime.dos().ConfigureDrives(drives);
}

using test::ProbeCommand;

// Every command word, each with a command that notes its name in `ran`.
CommandTable RecordingCommands(std::vector<std::string>& ran) {
  // The commands keep a reference to `ran`, so the vector must outlive the Utility that holds this
  // table. `word` is copied as a pointer to a string literal, which stays valid.
  CommandTable table;
  for (const char* word : {"MODIFY", "RAM", "PAGE", "EDIT"}) {
    table[word] = [&ran, word](const CommandContext&) {
      return std::make_unique<ProbeCommand>([&ran, word] { ran.push_back(word); });
    };
  }
  // The entry that runs on an unlocked system when the command word is empty.
  table[kUtilitiesMenuWord] = [&ran](const CommandContext&) {
    return std::make_unique<ProbeCommand>([&ran] { ran.push_back("the utilities menu"); });
  };
  return table;
}

// The second command line has one parameter too many, yet the same box appears and no usage line:
// the Instructor is looked for before the parameters are counted.
TEST(ConnectInstructor, NoInstructorShowsItsBoxWithoutTheProductLineAndEndsAfterAKey) {
  for (const std::vector<std::string>& params :
       {std::vector<std::string>{"PAGE"}, std::vector<std::string>{"PAGE", "X"}}) {
    vpc::HeadlessPc pc;
    pc.ShootBeforeEachKey();
    pc.Type("~500 Enter");
    // Taken before the run, so that the last comparison can show that the box gave back the cells
    // it covered.
    const vpc::ScreenShot before = pc.Shot();
    Utility utility(pc.runtime());

    EXPECT_EQ(RunUtility(utility, params), 0);

    // One shot means one key was read. The check also has to stop the test before front(), which
    // is undefined on an empty vector.
    ASSERT_EQ(pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& box = pc.ShotsBeforeKeys().front();
    EXPECT_TRUE(Shows(box, "Error, Vantorel Instructor must be in memory."));
    EXPECT_TRUE(Shows(box, "Press any key to continue"));
    EXPECT_FALSE(Shows(box, MessageBox::kProductLine));
    // The scripted Enter was used up, so the box did wait for a key.
    EXPECT_TRUE(pc.clock().ScriptDone());
    // The box is gone and nothing else was written: no usage line.
    EXPECT_EQ(pc.Shot().cells, before.cells) << params.size();
    EXPECT_EQ(utility.services().instructor.InstructorPresent, 0);
  }
}

// The start makes two exchange calls. Whichever one fails, the user sees the same box, this time
// with the product line, and the program still returns 0.
TEST(ConnectInstructor, AFailedFirstOrSecondExchangeCallEndsWithTheSchemaBox) {
  for (int failing_call : {1, 2}) {
    vpc::HeadlessPc pc;
    pc.ShootBeforeEachKey();
    pc.Type("~500 Enter");
    auto instructor = InstallInstructor(pc.pc());
    instructor->FailUserCall(failing_call, 0x0005);
    Utility utility(pc.runtime());

    EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

    ASSERT_EQ(pc.ShotsBeforeKeys().size(), 1u) << failing_call;
    const vpc::ScreenShot& box = pc.ShotsBeforeKeys().front();
    EXPECT_TRUE(Shows(box, "Error during schema communication."));
    EXPECT_TRUE(Shows(box, MessageBox::kProductLine));
    // A failed first call is not followed by the second.
    EXPECT_EQ(instructor->calls().size(), static_cast<size_t>(failing_call)) << failing_call;
    // The box's window is closed again and no other was left open.
    EXPECT_EQ(utility.services().windows.WindowCount(), 0);
  }
}

// Sets two flags in the Instructor first, so that the zeros found in the utility's copy must come
// from its own clearing and not from a record that was zero already.
TEST(ConnectInstructor, TheRecordGivesTheLockDirectoriesAndBufferAndTheFlagsStartClear) {
  vpc::HeadlessPc pc;
  auto instructor = InstallInstructor(pc.pc(), kTwoPageSchema, /*unlocked=*/false);
  // Flags the Instructor holds from an earlier viewer.
  vli::InstructorSession earlier;
  vantorel::records::CommRecordBytes bytes{};
  // This exchange fills the buffer with the Instructor's record. Changing two bytes and exchanging
  // again stores them and keeps the rest; sending the zeroed buffer with two flags set would wipe
  // fields such as the prefix checked below.
  instructor->core().Exchange(earlier, vli::InstructorCore::kId, bytes);
  bytes[0x00F] = 1;
  bytes[0x377] = 1;
  instructor->core().Exchange(earlier, vli::InstructorCore::kId, bytes);
  Utility utility(pc.runtime());

  // The system is locked, so EDIT runs as PAGE; the checks look only at what the start left
  // behind.
  RunUtility(utility, {"EDIT"});

  EXPECT_EQ(utility.services().config.TraineeLock, 1);
  EXPECT_EQ(utility.services().config.HelpDirectory.View(), "DATA\\");
  EXPECT_EQ(utility.services().config.RamDirectory.View(), "D:\\");
  const vantorel::records::CommRecord& record = utility.services().instructor.CommRecord;
  EXPECT_EQ(record.FilePrefix.View(), "AB");
  EXPECT_EQ(record.ViewerMark, 0);
  EXPECT_EQ(record.SignalAcknowledged, 0);
  // Nothing was sent: the Instructor keeps its flags.
  EXPECT_EQ(instructor->core().record().ViewerMark, 1);
  EXPECT_EQ(instructor->core().record().SignalAcknowledged, 1);
  // The page image buffer belongs to the Instructor, and the utility uses the address given in the
  // record. The work buffer is its own, taken from the heap.
  EXPECT_EQ(utility.run().PageImageBuffer, record.PageImageBuffer.Get());
  EXPECT_FALSE(utility.run().PageImageBuffer.IsNull());
  EXPECT_FALSE(utility.run().WorkBuffer.IsNull());
  EXPECT_EQ(utility.services().instructor.InstructorPresent, 1);
  EXPECT_EQ(utility.services().instructor.InstructorId, vli::InstructorCore::kId);
  // Two calls of the user procedure and nothing else.
  EXPECT_EQ(instructor->calls(), (std::vector<uint16_t>{0x20, 0x20}));
}

// On a locked system RAM is the one word that keeps its meaning; EDIT, an empty word, an unknown
// one and "modify" in lower case all become PAGE. Unlocked, each word runs its own command, the
// empty word opens the menu and an unknown one runs nothing.
TEST(ConnectInstructor, ALockedSystemRunsEveryWordButRamAsPage) {
  struct Case {
    const char* word;
    bool unlocked;
    const char* runs;  // the command that ran; empty for none
  };
  const std::vector<Case> cases = {
      {"EDIT", false, "PAGE"},          {"", false, "PAGE"},   {"NOSUCH", false, "PAGE"},
      {"modify", false, "PAGE"},        {"RAM", false, "RAM"}, {"EDIT", true, "EDIT"},
      {"", true, "the utilities menu"}, {"NOSUCH", true, ""},  {"MODIFY", true, "MODIFY"},
  };
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    InstallInstructor(pc.pc(), kTwoPageSchema, c.unlocked);
    std::vector<std::string> ran;
    Utility utility(pc.runtime(), RecordingCommands(ran));
    EXPECT_EQ(RunUtility(utility, {c.word}), 0);
    // An empty name stands for no command, so it has to become an empty list and not a list with
    // one empty string.
    const std::vector<std::string> expected =
        *c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{};
    EXPECT_EQ(ran, expected) << c.word << (c.unlocked ? " unlocked" : " locked");
  }
}

// MODIFY runs while no window is open and the DOS cursor is still visible. The others find one
// window, and RAM alone finds the cursor hidden.
TEST(ConnectInstructor, ModifyRunsBeforeTheWindowStackAndTheOthersAfterIt) {
  struct Case {
    const char* word;
    int windows;  // open when the command runs
    bool cursor_visible;
  };
  for (const Case& c : {Case{"MODIFY", 0, true}, Case{"RAM", 1, false}, Case{"PAGE", 1, true},
                        Case{"EDIT", 1, true}, Case{"", 1, true}}) {
    vpc::HeadlessPc pc;
    InstallInstructor(pc.pc());
    // No real count is negative, so a command that never ran fails the check, even for MODIFY,
    // which expects 0.
    int windows = -1;
    bool cursor_visible = false;
    CommandTable table;
    for (const char* word : {"MODIFY", "RAM", "PAGE", "EDIT", kUtilitiesMenuWord}) {
      table[word] = [&](const CommandContext& run) {
        return std::make_unique<ProbeCommand>(
            [&services = run.services, &windows, &cursor_visible, &pc] {
              windows = services.windows.WindowCount();
              cursor_visible = pc.Cursor().visible;
            });
      };
    }
    Utility utility(pc.runtime(), std::move(table));
    EXPECT_EQ(RunUtility(utility, {c.word}), 0);
    EXPECT_EQ(windows, c.windows) << c.word;
    EXPECT_EQ(cursor_visible, c.cursor_visible) << c.word;
  }
}

// The schema has a title and a prefix but no page. On a locked system MODIFY turns into PAGE and
// so meets the box as well; unlocked, it goes on without one.
TEST(ConnectInstructor, NoTitledPageEndsWithItsBoxExceptForModifyOnAnUnlockedSystem) {
  struct Case {
    const char* word;
    bool unlocked;
    bool box;
  };
  for (const Case& c :
       {Case{"PAGE", true, true}, Case{"MODIFY", false, true}, Case{"MODIFY", true, false}}) {
    vpc::HeadlessPc pc;
    pc.ShootBeforeEachKey();
    // A key is scripted only where a box should wait for it. An unexpected box would read a key
    // and show up in the count of shots.
    if (c.box) pc.Type("~500 Enter");
    InstallInstructor(pc.pc(), "title 1 76\nprefix AB\n", c.unlocked);
    Utility utility(pc.runtime());

    EXPECT_EQ(RunUtility(utility, {c.word}), 0);

    ASSERT_EQ(pc.ShotsBeforeKeys().size(), c.box ? 1u : 0u) << c.word;
    if (c.box) {
      EXPECT_TRUE(Shows(pc.ShotsBeforeKeys().front(), "No schema pages identified."));
      EXPECT_TRUE(pc.clock().ScriptDone());
    }
  }
}

// The directory counts as present when a search in it finds anything: a file, or just a volume
// label on an otherwise empty drive.
TEST(ConnectInstructor, TheRamDiskIsPresentWhenItsDirectoryHoldsAnyEntry) {
  struct Case {
    const char* what;
    std::string ram;
    std::string label;
    std::string file;  // made on the drive, relative to its root; empty for none
    bool present;
  };
  // 3 characters for "D:\" and three times 9 for a name with its backslash make 30. The assertion
  // after it guards that length, on which the uncut case depends.
  const std::string thirty = "D:\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\";
  ASSERT_EQ(thirty.size(), 30u);
  const std::vector<Case> cases = {
      {"a drive that does not exist", "Q:\\", "", "", false},
      {"an empty drive without a label", "D:\\", "", "", false},
      {"an empty drive with a label", "D:\\", "RAMDRIVE", "", true},
      {"a drive with a file", "D:\\", "", "ABMAIN.H01", true},
      {"a 30-character directory, searched uncut", thirty, "", "ABCDEFGH/IJKLMNOP/QRSTUVWX/A.H01",
       true},
      {"an empty directory", "", "", "", true},  // the current directory of C:
  };
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    test::TempFolder ram{"vlu-ram"};
    UseRamDrive(pc.runtime(), ram, c.label);
    // The file is made through the host's folder behind D:, so its path uses slashes and has no
    // drive letter.
    if (!c.file.empty()) test::WriteHostFile(ram / c.file, "x");
    InstallInstructor(pc.pc(), SchemaWithRam(c.ram));
    Utility utility(pc.runtime());

    RunUtility(utility, {"PAGE"});

    EXPECT_EQ(utility.services().config.RamDirectory.View(), c.ram) << c.what;
    EXPECT_EQ(utility.services().instructor.RamDiskPresent, c.present ? 1 : 0) << c.what;
  }
}

// Calls the bracket directly after a finished run, and checks both sides after each step: the
// Instructor's own state and the status the utility keeps.
TEST(ConnectInstructor, TheEditingBracketDisablesAndEnablesTheInstructor) {
  vpc::HeadlessPc pc;
  auto instructor = InstallInstructor(pc.pc());
  Utility utility(pc.runtime());
  RunUtility(utility, {"PAGE"});

  utility.services().instructor.Disable();
  EXPECT_FALSE(instructor->core().enabled());
  EXPECT_EQ(utility.services().instructor.TsrStatus, 0);
  utility.services().instructor.Enable();
  EXPECT_TRUE(instructor->core().enabled());
  // The two 0x20 calls are the exchanges of the start; Disable then adds 0x11 and Enable 0x10. The
  // order in the list shows that neither made a further call.
  EXPECT_EQ(instructor->calls(), (std::vector<uint16_t>{0x20, 0x20, 0x11, 0x10}));
}

TEST(ConnectInstructor, AHeapTooSmallForTheWorkBufferStopsWithTheRunTimeMessage) {
  vpc::HeadlessPc pc;
  InstallInstructor(pc.pc());
  // One byte less than the work buffer needs, so that allocation is certain to fail.
  pc.runtime().heap().SetLimit(RunState::kWorkBufferSize - 1);
  Utility utility(pc.runtime());

  // The run-time error reaches the user through the screen; the value returned here is still 0,
  // and the buffer pointer stays null.
  EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

  EXPECT_TRUE(Shows(pc.Shot(), "Runtime error 203: heap overflow."));
  EXPECT_TRUE(utility.run().WorkBuffer.IsNull());
}

// The box of a start without the Instructor, as reviewed: a press-any-key
// box without the product line, over the DOS screen.
TEST(GoldenScreens, TheBoxOfAStartWithoutTheInstructor) {
  // Uses the same key script as the first test, but compares the whole screen with a stored
  // picture, so a change of colour, frame or position is noticed as well as one of text.
  vpc::HeadlessPc pc;
  pc.ShootBeforeEachKey();
  pc.Type("~500 Enter");
  Utility utility(pc.runtime());

  EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

  ASSERT_EQ(pc.ShotsBeforeKeys().size(), 1u);
  test::ExpectGoldenScreen(pc.ShotsBeforeKeys().front(), "instructor_missing");
}

}  // namespace
}  // namespace vantorel::vlu
