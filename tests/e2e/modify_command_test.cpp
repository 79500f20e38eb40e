// VLU.EXE MODIFY in a terminal on copies of the real program files, with the
// real Instructor resident: the questions answered by typing, both copies
// rewritten locked with their old times, the lines left in the terminal;
// and the saved programs running with what MODIFY stored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "records/config_record.hpp"
#include "records/program_file_config.hpp"
#include "resident_instructor.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {
namespace {

constexpr size_t kRecordFromEnd = 754;
constexpr size_t kTraineeLock = 0x06;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// A copy of a program file of the build, dated long ago.
void CopyProgram(const std::string& name, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(BinPath(name), to);
  const struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, to.c_str(), old, 0), 0);
}

// The build's program files copied where MODIFY in `folder` reads them:
// VLU.EXE into the help directory DATA, VLI.EXE into the folder itself (the
// record as built names no directory); their bytes as copied.
struct ProgramFiles {
  std::vector<uint8_t> utility, instructor;
};
ProgramFiles CopyProgramsForModify(const std::string& folder) {
  CopyProgram("VLU.EXE", folder + "/DATA/VLU.EXE");
  CopyProgram("VLI.EXE", folder + "/VLI.EXE");
  return {test::HostFileBytes(folder + "/DATA/VLU.EXE"), test::HostFileBytes(folder + "/VLI.EXE")};
}

// `file` with the record of `utility` in its place, locked; empty when
// either is too short to hold one.
std::vector<uint8_t> WithLockedRecord(std::vector<uint8_t> file,
                                      const std::vector<uint8_t>& utility) {
  constexpr size_t kRecordLength = 203;
  if (file.size() < kRecordFromEnd || utility.size() < kRecordFromEnd) return {};
  const size_t to = file.size() - kRecordFromEnd;
  const size_t from = utility.size() - kRecordFromEnd;
  for (size_t i = 0; i < kRecordLength; ++i) file[to + i] = utility[from + i];
  file[to + kTraineeLock] = 1;
  return file;
}

const std::string kSchema = test::SchemaOf("DATA\\", "D:\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n");

// From the colour question on: no colours, the lock, no hot keys, and both
// program files saved on drive C:.
void LockAndSaveBothOnDriveC(PtyTerminal& t) {
  t.Type("n");
  ASSERT_TRUE(t.WaitForText("Is this to be permanently locked for TRAINEE use?"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Do you want to alter the activation (hot) key settings?"));
  t.Type("n");
  for (const char* program : {"VLU.EXE", "VLI.EXE"}) {
    ASSERT_TRUE(t.WaitForText(
        std::string("Save ") + program + " onto current directory of which drive, A/B/C/D/E ?",
        std::chrono::seconds(20)));
    t.Type("c");
    ASSERT_TRUE(t.WaitForText("Prepare disk drive for file.  Press ENTER key to continue."));
    t.Type("\r");
  }
}

TEST(ModifyCommand, LockingRewritesBothProgramFilesAndLeavesTheLinesInTheTerminal) {
  ResidentInstructorFixture instructor(kSchema);
  const std::string folder = instructor.folder();
  // VLU.EXE is read from the help directory, VLI.EXE from the current one
  // (the record as built names no directory); both are written to C:'s
  // current directory, the test's folder.
  const auto [utility_before, instructor_before] = CopyProgramsForModify(folder);

  PtyTerminal t(instructor.Utility({"MODIFY"}));
  ASSERT_TRUE(t.WaitForText("Do you want to alter default colors, Y/N?"));
  LockAndSaveBothOnDriveC(t);
  ASSERT_TRUE(ExitedWith(t.WaitExit(std::chrono::seconds(20)), 0));

  // The lines stay in the terminal after the program.
  bool farewell = false, product = false;
  for (int row = 0; row < 25; ++row) {
    farewell |= t.RowText(row).find("Thank you for trying Vantorel.") != std::string::npos;
    product |= t.RowText(row).find("Press Esc key to cancel MODIFY process.") != std::string::npos;
  }
  EXPECT_TRUE(farewell);
  EXPECT_TRUE(product);

  // Both files: the same bytes but the lock, their old time, runnable.
  struct Written {
    std::string path;
    const std::vector<uint8_t>& before;
  };
  for (const Written& w : {Written{folder + "/VLU.EXE", utility_before},
                           Written{folder + "/VLI.EXE", instructor_before}}) {
    SCOPED_TRACE(w.path);
    const std::vector<uint8_t> after = test::HostFileBytes(w.path);
    ASSERT_EQ(after.size(), w.before.size());
    // Each carries the utility's record whole, now locked.
    EXPECT_TRUE(after == WithLockedRecord(w.before, utility_before));
    EXPECT_EQ(StatOf(w.path).st_mtime, 1'000'000'000);
    EXPECT_NE(StatOf(w.path).st_mode & S_IXUSR, 0u);
  }
  // The copy read stays as it was.
  EXPECT_TRUE(test::HostFileBytes(folder + "/DATA/VLU.EXE") == utility_before);
}

// The whole way round: new message-box colours, the lock and two new hot
// keys saved into both files on C:, then the next runs of the saved programs.
using std::chrono::milliseconds;
using std::chrono::seconds;
namespace records = vantorel::records;
namespace fs = std::filesystem;

// No disk directory: MODIFY reads VLU.EXE from the current directory, where
// the very program file that runs it lies.
constexpr const char* kSchemaWithoutDisk =
    "prefix AB\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n";

constexpr const char* kF9 = "\x1b[20~";

// A folder with copies of VLU.EXE and VLI.EXE and the schema, and the copy of
// VLI.EXE resident in a runtime folder of its own; stopped at the end.
class ProgramCopies {
 public:
  ProgramCopies() {
    for (const char* name : {"VLU.EXE", "VLI.EXE"}) {
      fs::copy_file(BinPath(name), folder_ / name);
      fs::permissions(folder_ / name, fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
      // An old date, which the saved files must keep.
      const fs::path path = folder_ / name;
      const timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
      EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::ofstream(folder_ / "TEST.SCH") << kSchemaWithoutDisk;
    runtime_ = folder_ / "run";
    StartInstructor();
  }
  ~ProgramCopies() { Instructor({"stop"}); }
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  static constexpr time_t kOldTime = 946'728'000;  // 1 January 2000, noon UTC

  fs::path Path(const char* name) const { return fs::path(folder_.path()) / name; }
  InstructorRun Instructor(const std::vector<std::string>& args) const {
    return RunInstructorProgram(Path("VLI.EXE").string(), args, runtime_);
  }
  void StartInstructor() const {
    const InstructorRun started = Instructor({"start", Path("TEST.SCH").string()});
    EXPECT_EQ(started.code, 0) << started.output;
  }

  // The copy of VLU.EXE with `word`, in the folder, started by a shell that
  // printed a line first.
  PtyOptions Utility(const std::string& word) const {
    PtyOptions options;
    options.argv = {"/bin/sh", "-c",
                    std::string("printf '") + kBeforeTheProgram + "\\n'; exec \"$0\" " + word,
                    Path("VLU.EXE").string()};
    options.env.emplace_back("VANTOREL_RUNTIME_DIR", runtime_);
    options.working_directory = folder_.path();
    return options;
  }

 private:
  test::TempFolder folder_{"vlu-modify"};
  std::string runtime_;
};

// Waits for `question`, then types `answer`.
::testing::AssertionResult Answer(PtyTerminal& t, std::string_view question,
                                  std::string_view answer) {
  if (!t.WaitForText(question, seconds(10))) {
    return ::testing::AssertionFailure() << "no \"" << question << "\"";
  }
  t.Type(answer);
  return ::testing::AssertionSuccess();
}

// Waits for a hot-key question, lets its pause pass (a key typed during it
// is not read from the keyboard port) and presses `key`.
::testing::AssertionResult PressHotKey(PtyTerminal& t, std::string_view question,
                                       std::string_view key) {
  if (!t.WaitForText(question, seconds(10))) {
    return ::testing::AssertionFailure() << "no \"" << question << "\"";
  }
  t.Pump(milliseconds(1500));
  t.Type(key);
  return ::testing::AssertionSuccess();
}

// Through a colour screen: the keys one at a time, each after the box has
// been drawn again, then Y.
::testing::AssertionResult ChooseColours(PtyTerminal& t, std::string_view title,
                                         std::string_view keys) {
  if (!t.WaitForText(title, seconds(10))) {
    return ::testing::AssertionFailure() << "no \"" << title << "\"";
  }
  for (char key : keys) {
    t.Pump(milliseconds(300));
    t.Type(std::string(1, key));
  }
  t.Pump(milliseconds(300));
  t.Type("y");
  return ::testing::AssertionSuccess();
}

// The bells the terminal was sent from `from` on: the low beep of a refused
// hot key reaches the terminal as its bell.
size_t BellsSince(const PtyTerminal& t, size_t from) {
  const std::string& out = t.Output();
  return static_cast<size_t>(
      std::count(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\a'));
}

// The keypad's 1 is a key of its own, which the key-name table refuses, not
// the main block's 1: one low beep for the tap, and the wait goes on. Sent
// in application keypad mode (as tmux sends it), with no key releases, and
// in the kitty protocol's keypad codes with its release.
TEST(ModifyCommandInTerminal, Keypad1IsRefusedWithOneBeepFromEitherKindOfTerminal) {
  struct Case {
    const char* name;
    bool kitty;
    std::string press;
    std::string release;
  };
  const Case cases[] = {
      {"application keypad mode", false, "\x1bOq", ""},
      {"kitty protocol", true, "\x1b[57400;129;49u", "\x1b[57400;129:3u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramCopies copies;
    PtyOptions options = copies.Utility("MODIFY");
    options.kitty_keyboard = c.kitty;
    PtyTerminal t(options);
    ASSERT_TRUE(Answer(t, "Do you want to alter default colors, Y/N?", "n"));
    ASSERT_TRUE(Answer(t, "Is this to be permanently locked for TRAINEE use?", "n"));
    ASSERT_TRUE(Answer(t, "Do you want to alter the activation (hot) key settings?", "y"));
    const std::string question = "Current pop-up MENU hot key is: T. Press new key?";
    ASSERT_TRUE(t.WaitForText(question, seconds(10)));
    t.Pump(milliseconds(1500));
    const size_t before = t.Output().size();
    t.Type(c.press);
    if (!c.release.empty()) {
      t.Pump(milliseconds(60));
      t.Type(c.release);
    }
    // Past the release a terminal without releases has made up.
    t.Pump(milliseconds(1500));
    EXPECT_EQ(BellsSince(t, before), 1u);
    EXPECT_TRUE(t.ShowsText(question));
    t.Type(kF9);
    ASSERT_TRUE(PressHotKey(t, "Current HELP hot key is: ?. New key?", "?"));
    ASSERT_TRUE(Answer(t, "Menu hot key is: `F9.'  Help key is: `/.' Ok, Y/N?", "y"));
    ASSERT_TRUE(
        Answer(t, "Save VLU.EXE onto current directory of which drive, A/B/C/D/E ?", "\x1b"));
    const std::optional<int> status = t.WaitExit(seconds(10));
    ASSERT_TRUE(status && WIFEXITED(*status));
  }
}

TEST(ModifyCommandInTerminal, NewColoursLockAndHotKeysReachBothProgramFilesAndTheirNextRuns) {
  const ProgramCopies copies;
  const records::ConfigRecord delivered = records::DeliveredConfigRecord();
  const size_t utility_size = fs::file_size(copies.Path("VLU.EXE"));
  const size_t instructor_size = fs::file_size(copies.Path("VLI.EXE"));
  {
    PtyTerminal t(copies.Utility("MODIFY"));
    ASSERT_TRUE(t.WaitForText("Press Esc key to cancel MODIFY process.", seconds(10)));
    ASSERT_TRUE(Answer(t, "Do you want to alter default colors, Y/N?", "y"));
    // The first screen keeps the colours of new help windows; the second
    // steps the text and the frame background of the message boxes on.
    ASSERT_TRUE(ChooseColours(t, "Select default colors for help screens you create.", ""));
    ASSERT_TRUE(ChooseColours(t, "Select colors for Vantorels", "24"));
    ASSERT_TRUE(Answer(t, "Is this to be permanently locked for TRAINEE use?", "y"));
    ASSERT_TRUE(Answer(t, "Do you want to alter the activation (hot) key settings?", "y"));
    ASSERT_TRUE(PressHotKey(t, "Current pop-up MENU hot key is: T. Press new key?", kF9));
    // ? types the key marked / and ? with Shift held: its name is /.
    ASSERT_TRUE(PressHotKey(t, "Current HELP hot key is: ?. New key?", "?"));
    ASSERT_TRUE(Answer(t, "Menu hot key is: `F9.'  Help key is: `/.' Ok, Y/N?", "y"));
    ASSERT_TRUE(Answer(t, "Save VLU.EXE onto current directory of which drive, A/B/C/D/E ?", "c"));
    ASSERT_TRUE(Answer(t, "Prepare disk drive for file.  Press ENTER key to continue.", "\r"));
    // The loading line stands only while the file is read, on the row the
    // drive question then takes: a file read within one frame never shows it.
    ASSERT_TRUE(Answer(t, "Save VLI.EXE onto current directory of which drive, A/B/C/D/E ?", "c"));
    ASSERT_TRUE(Answer(t, "Prepare disk drive for file.  Press ENTER key to continue.", "\r"));
    ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
    // The terminal is given back with MODIFY's lines still on it, below the
    // shell's line.
    EXPECT_FALSE(t.AltScreen());
    EXPECT_EQ(t.RowText(0), kBeforeTheProgram);
    EXPECT_TRUE(t.ShowsText("Press Esc key to cancel MODIFY process."));
    EXPECT_TRUE(t.ShowsText("Thank you for trying Vantorel."));
    EXPECT_TRUE(t.CursorNow().visible);
    EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
  }

  // Both files carry the same changed record, are as long as before, keep
  // their old date and may still be run.
  const auto utility = records::ReadProgramFileConfig(copies.Path("VLU.EXE"));
  const auto instructor = records::ReadProgramFileConfig(copies.Path("VLI.EXE"));
  ASSERT_TRUE(utility && instructor);
  EXPECT_EQ(records::ConfigRecordBytes(*utility), records::ConfigRecordBytes(*instructor));
  EXPECT_EQ(utility->TraineeLock, 1);
  EXPECT_EQ(utility->MenuKeyScan, 0x43);
  EXPECT_EQ(utility->MenuKeyName.View(), "F9");
  EXPECT_EQ(utility->HelpKeyScan, 0x35);
  EXPECT_EQ(utility->HelpKeyName.View(), "/");
  const records::MessageBoxSettings& box = utility->MessageBox;
  EXPECT_EQ(box.TextFore, delivered.MessageBox.TextFore);
  EXPECT_NE(box.TextBack, delivered.MessageBox.TextBack);
  EXPECT_EQ(box.FrameFore, delivered.MessageBox.FrameFore);
  EXPECT_NE(box.FrameBack, delivered.MessageBox.FrameBack);
  // The colours of new help windows were kept, and so was everything else.
  const auto saved_bytes = records::ConfigRecordBytes(*utility);
  const auto delivered_bytes = records::ConfigRecordBytes(delivered);
  for (size_t i = 0x64; i < records::kConfigRecordLength; ++i) {
    EXPECT_EQ(saved_bytes[i], delivered_bytes[i]) << "byte " << i;
  }
  for (const char* name : {"VLU.EXE", "VLI.EXE"}) {
    struct stat st {};
    ASSERT_EQ(stat(copies.Path(name).c_str(), &st), 0);
    // DOS keeps times in two-second steps.
    EXPECT_LE(std::abs(st.st_mtime - ProgramCopies::kOldTime), 2) << name;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << name;
  }
  EXPECT_EQ(fs::file_size(copies.Path("VLU.EXE")), utility_size);
  EXPECT_EQ(fs::file_size(copies.Path("VLI.EXE")), instructor_size);

  // The Instructor started anew from its saved file reports the lock.
  ASSERT_EQ(copies.Instructor({"stop"}).code, 0);
  copies.StartInstructor();
  const InstructorRun status = copies.Instructor({"status"});
  EXPECT_NE(status.output.find("locked for trainee use"), std::string::npos) << status.output;

  // The saved utility, locked, runs EDIT as PAGE, and its box (no page
  // screen file is there) is drawn in the new colours.
  {
    PtyTerminal t(copies.Utility("EDIT"));
    ASSERT_TRUE(t.WaitForText("Error, unable to located page.", seconds(15)));
    EXPECT_FALSE(t.ShowsText("PAGE CHOICES"));
    const MessageBoxOnScreen found = FindMessageBox(t);
    ASSERT_GE(found.top, 0);
    EXPECT_EQ(Shown(t.CellAt(found.top + 1, found.left + 1)).fg, kPcPalette[box.TextFore & 0x0F]);
    EXPECT_EQ(Shown(t.CellAt(found.top + 1, found.left + 1)).bg, kPcPalette[box.TextBack >> 4]);
    EXPECT_EQ(Shown(t.CellAt(found.top, found.left)).fg, kPcPalette[box.FrameFore & 0x0F]);
    EXPECT_EQ(Shown(t.CellAt(found.top, found.left)).bg, kPcPalette[box.FrameBack >> 4]);
    ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
  }
}

// Two MODIFYs in two terminals at once: the second cannot read the program
// file the first holds, says so and ends; the first writes both files; once
// it has ended, the files can be read again.
TEST(ModifyCommandInTerminal, ASecondModifyWhileOneRunsIsRefusedAndTheFirstWritesBothFiles) {
  ResidentInstructorFixture instructor(kSchema);
  const std::string folder = instructor.folder();
  const auto [utility_before, instructor_before] = CopyProgramsForModify(folder);

  PtyTerminal first(instructor.Utility({"MODIFY"}));
  ASSERT_TRUE(first.WaitForText("Do you want to alter default colors, Y/N?"));
  {
    PtyTerminal second(instructor.Utility({"MODIFY"}));
    EXPECT_TRUE(second.WaitForText("Unable to open file for read.", seconds(10)));
    ASSERT_TRUE(ExitedWith(second.WaitExit(seconds(20)), 0));
  }
  LockAndSaveBothOnDriveC(first);
  ASSERT_TRUE(ExitedWith(first.WaitExit(seconds(20)), 0));
  EXPECT_TRUE(test::HostFileBytes(folder + "/VLU.EXE") ==
              WithLockedRecord(utility_before, utility_before));
  EXPECT_TRUE(test::HostFileBytes(folder + "/VLI.EXE") ==
              WithLockedRecord(instructor_before, utility_before));

  // The first has ended: a MODIFY now reads the file and asks its question.
  PtyTerminal third(instructor.Utility({"MODIFY"}));
  EXPECT_TRUE(third.WaitForText("Do you want to alter default colors, Y/N?", seconds(10)));
  third.Type("\x1b");
  EXPECT_TRUE(third.WaitExit(seconds(20)));
}

// The shell left its cursor in the middle of a line, and a key typed before
// the program took the terminal was echoed there: the lines MODIFY leaves
// behind still start at the beginning of a line of their own, with neither
// in front of them.
TEST(ModifyCommandInTerminal, TheLinesLeftBehindStartALineOfTheirOwn) {
  ResidentInstructorFixture instructor(kSchema);
  const std::string go = instructor.folder() + "/go";
  PtyOptions options = instructor.Utility({"MODIFY"});
  // The shell prints without ending its line, and starts the program only
  // once the typed key has been echoed.
  options.argv = {"/bin/sh", "-c",
                  "printf 'mid-line'; until [ -e \"$1\" ]; do sleep 0.01; done; exec \"$0\" MODIFY",
                  BinPath("VLU.EXE"), go};
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitForText("mid-line"));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("mid-line^["));
  std::ofstream(go) << "";
  // The typed Esc cancels MODIFY at its first question, or else Esc does.
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen(); }));
  if (!t.WaitExit(std::chrono::seconds(3))) {
    t.Type("\x1b");
    ASSERT_TRUE(t.WaitExit().has_value());
  }
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));
  ASSERT_FALSE(t.AltScreen());
  EXPECT_EQ(t.RowText(0), "mid-line^[");
  int first_line = -1;
  for (int row = 0; row < 25 && first_line < 0; ++row) {
    if (t.RowText(row).find("Vantorel Training and Help Utility") != std::string::npos) {
      first_line = row;
    }
  }
  ASSERT_EQ(first_line, 1) << t.RowText(0);
  EXPECT_EQ(t.RowText(first_line).find("Vantorel Training and Help Utility"), 0u)
      << t.RowText(first_line);
}

}  // namespace
}  // namespace vantorel::test
