// VLU MODIFY from start to end on the headless machine, with the Instructor
// resident in the same process and synthetic program files on drives A: to
// E:, each a folder of the test's own: the questions on the DOS cursor's
// row, the colour screens, the trainee lock and the hot keys, both program
// files written to the drives chosen with their old date and time, and every
// way out through the farewell with exit code 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modify/modify_command.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/config_record.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/golden_screen.hpp"
#include "support/instructor_fixture.hpp"
#include "support/screen_text.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::ConfigRecord;
using vantorel::records::ConfigRecordBytes;
using vantorel::records::ConfigRecordFromBytes;
using vantorel::records::DeliveredConfigRecord;
using vantorel::records::kConfigRecordLength;
using vantorel::records::kStampedRecordFromEnd;

constexpr std::string_view kProductLine = "Vantorel Training and Help Utility";
constexpr std::string_view kEscCancels = "Press Esc key to cancel MODIFY process.";
constexpr std::string_view kFarewell = "Thank you for trying Vantorel.";
constexpr std::string_view kColoursQuestion = "Do you want to alter default colors, Y/N?";
constexpr std::string_view kLockQuestion = "Is this to be permanently locked for TRAINEE use?";
constexpr std::string_view kHotKeysQuestion =
    "Do you want to alter the activation (hot) key settings?";
constexpr std::string_view kPrepare = "Prepare disk drive for file.  Press ENTER key to continue.";
constexpr uint32_t kBellHz = 896;
constexpr int64_t kSecond = 1'000'000;

std::string DriveQuestion(std::string_view program) {
  return "Save " + std::string(program) + " onto current directory of which drive, A/B/C/D/E ?";
}
const std::string kVluDrive = DriveQuestion("VLU.EXE");
const std::string kVliDrive = DriveQuestion("VLI.EXE");

// The DOS cursor's row when MODIFY starts; its two opening lines go there
// and on the next row, and every question and the farewell on the row after.
constexpr int kFirstRow = 5;
constexpr int kQuestionRow = kFirstRow + 2;

// A program file of `size` bytes that carries `record` where the build
// stamps it; no other run of bytes looks like the marker.
std::string ProgramFileBytes(size_t size, const ConfigRecord& record, uint8_t seed) {
  std::string bytes(size, '\0');
  uint32_t state = 0x9E3779B9u * (seed + 1u);
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<char>((state >> 24) & 0x7F);  // never AEh, the marker's first character
  }
  const auto stamped = ConfigRecordBytes(record);
  std::copy(stamped.begin(), stamped.end(), bytes.end() - kStampedRecordFromEnd);
  return bytes;
}

ConfigRecord RecordIn(const std::string& file) {
  std::array<uint8_t, kConfigRecordLength> bytes{};
  std::copy_n(file.end() - kStampedRecordFromEnd, kConfigRecordLength, bytes.begin());
  return ConfigRecordFromBytes(bytes);
}

std::string WithRecord(std::string file, const ConfigRecord& record) {
  const auto stamped = ConfigRecordBytes(record);
  std::copy(stamped.begin(), stamped.end(), file.end() - kStampedRecordFromEnd);
  return file;
}

// The utility's record as its program file holds it: the delivered values
// with every byte the utility does not read made different, so that a
// copy of fewer than 203 bytes shows.
ConfigRecord UtilityRecord() {
  ConfigRecord r = DeliveredConfigRecord();
  r.Unused07 = 0x5A;
  r.Unused09 = 0xA5;
  r.Unused0F = 0x3C;
  r.Unused14 = {0x11, 0x22};
  r.Unused35 = 0x33;
  r.Unused63 = 0x63;
  r.CarriedText.Assign("CARRIED BY THE UTILITY");
  r.UnusedC4 = {1, 2, 3, 4, 5, 6, 7};
  r.RamDirectory.Assign("R:\\STORED\\");
  return r;
}

// The Instructor's own record, different from the utility's in every field.
ConfigRecord InstructorRecord() {
  ConfigRecord r = DeliveredConfigRecord();
  r.MenuKeyScan = 0x1E;
  r.MenuKeyName.Assign("A");
  r.HelpKeyScan = 0x3B;
  r.HelpKeyName.Assign("F1");
  r.PromptRow = 4;
  r.NewHelp.TextForeground = 0x0C;
  r.CarriedText.Assign("THE INSTRUCTOR'S OWN");
  r.UnusedC4 = {9, 9, 9, 9, 9, 9, 9};
  return r;
}

// A time DOS can hold (an even second), long before the test runs.
time_t OldTime(int seconds_later = 0) {
  std::tm when{};
  when.tm_year = 2003 - 1900;
  when.tm_mon = 4;
  when.tm_mday = 17;
  when.tm_hour = 10;
  when.tm_min = 20;
  when.tm_sec = 30 + seconds_later;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

void SetHostTime(const std::string& path, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

time_t HostTime(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

struct ModifySetup {
  std::string disk = "C:\\";  // the schema's disk directory: where VLU.EXE is read
  ConfigRecord utility_record = UtilityRecord();
  // The Instructor's file holds the utility's record unless told otherwise.
  std::optional<ConfigRecord> instructor_record;
  // Folder under C:'s root where each program file lies ("" the root).
  std::string utility_folder;
  std::string instructor_folder;
  bool utility_file = true;
  bool instructor_file = true;
  bool unlocked = true;  // the Instructor's lock
};

// `VLU MODIFY` on a machine whose drives A: to E: are folders of the test's
// own, C: the current drive in its root; the DOS screen covered with text
// and the cursor on row kFirstRow.
struct ModifyRun {
  // With `same_files`, a second machine on the drives of that run, whose
  // program files it shares: another MODIFY at the same time.
  explicit ModifyRun(const ModifySetup& s = {}, ModifyRun* same_files = nullptr) : setup(s) {
    ModifyRun& files = same_files != nullptr ? *same_files : *this;
    vpc::DriveSettings drives;
    for (char letter = 'A'; letter <= 'E'; ++letter) {
      drives[letter] = vpc::DriveSetting{files.Folder(letter).path(), "", false, false};
    }
    pc.runtime().dos().ConfigureDrives(drives);

    utility_bytes = ProgramFileBytes(310'000, s.utility_record, 1);
    instructor_bytes = ProgramFileBytes(270'001, s.instructor_record.value_or(s.utility_record), 2);
    if (s.utility_file && same_files == nullptr) PutFile(UtilityPath(), utility_bytes, OldTime());
    if (s.instructor_file && same_files == nullptr) {
      PutFile(InstructorPath(), instructor_bytes, OldTime(4));
    }

    test::InstallInstructor(pc.pc(), Schema(s.disk), s.unlocked);
    CoverDosScreen();
  }

  static std::string Schema(const std::string& disk) {
    return test::SchemaOf(disk, "D:\\", "page 1 MAIN\nfield 1 5 20\n");
  }

  void CoverDosScreen() {
    for (int i = 0; i < 80 * 25; ++i) {
      pc.pc().memory().Write16(0xB8000 + i * 2,
                               static_cast<uint16_t>(((i % 0x7F) + 1) << 8 | ('a' + i % 26)));
    }
    vpc::Registers regs;
    regs.ax = 0x0200;
    regs.dx = static_cast<uint16_t>((kFirstRow - 1) << 8 | 12);
    pc.pc().Int(0x10, regs);
    dos_screen = pc.Shot();
  }

  static void PutFile(const std::string& path, const std::string& bytes, time_t when) {
    test::WriteHostFile(path, bytes);
    SetHostTime(path, when);
  }

  test::TempFolder& Folder(char letter) { return *folders[static_cast<size_t>(letter - 'A')]; }
  std::string HostPath(char drive, const std::string& folder, std::string_view name) {
    std::string path = Folder(drive).path();
    if (!folder.empty()) path += "/" + folder;
    return path + "/" + std::string(name);
  }
  std::string UtilityPath() { return HostPath('C', setup.utility_folder, "VLU.EXE"); }
  std::string InstructorPath() { return HostPath('C', setup.instructor_folder, "VLI.EXE"); }
  // A program file written to the root of `drive`, if there is one.
  std::optional<std::string> Written(char drive, std::string_view name) {
    return test::ReadHostFile(HostPath(drive, "", name));
  }

  // Runs `VLU MODIFY` with `keys`: the screen before each key, the time
  // each key came, the exit code, how long the run lasted.
  void Run(std::string_view keys) { Run(vpc::KeyScript::Parse(keys)); }
  void Run(vpc::KeyScript keys) {
    // The screen and the time just before each key, while the program waits for it.
    pc.clock().SetBeforeInput([this](vpc::Pc&) {
      shots.push_back(pc.Shot());
      key_times.push_back(pc.clock().NowMicros());
      if (before_key) before_key(shots.size() - 1);
    });
    pc.Type(std::move(keys));
    CommandTable commands;
    commands["MODIFY"] = MakeCommand<ModifyCommand>();
    utility = std::make_unique<Utility>(pc.runtime(), std::move(commands));
    started = pc.clock().NowMicros();
    try {
      exit_code = test::RunUtility(*utility, {"modify"});
    } catch (const vpc::ScriptExhausted&) {
      ADD_FAILURE() << "the program waits on after the keys, at: " << RowNow(kQuestionRow);
    }
    ended = pc.clock().NowMicros();
  }

  // The question row's text before each key, blanks after it dropped.
  std::vector<std::string> Asked() {
    std::vector<std::string> asked;
    for (const vpc::ScreenShot& shot : shots) asked.push_back(Trimmed(shot, kQuestionRow));
    return asked;
  }
  static std::string Trimmed(const vpc::ScreenShot& shot, int row) {
    std::string text = shot.Text(row, 1, shot.columns);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string RowNow(int row) { return Trimmed(pc.Shot(), row); }

  // The lines MODIFY leaves: its two opening lines and `last` on the
  // question row, the rest of the DOS screen as it was, colours everywhere kept.
  void ExpectLinesLeftOnTheDosScreen(std::string_view last) {
    const vpc::ScreenShot now = pc.Shot();
    EXPECT_EQ(Trimmed(now, kFirstRow), kProductLine);
    EXPECT_EQ(Trimmed(now, kFirstRow + 1), kEscCancels);
    EXPECT_EQ(Trimmed(now, kQuestionRow), last);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(now.AttrAt(row, col), dos_screen.AttrAt(row, col)) << row << "," << col;
        if (row >= kFirstRow && row <= kQuestionRow) continue;
        ASSERT_EQ(now.CharAt(row, col), dos_screen.CharAt(row, col)) << row << "," << col;
      }
    }
  }

  int Bells() {
    int bells = 0;
    for (const vpc::Tone& tone : pc.Tones()) bells += tone.frequency_hz == kBellHz ? 1 : 0;
    return bells;
  }

  // Called with the number of each key (from 0) just before it arrives,
  // while the program waits for it.
  std::function<void(size_t)> before_key;
  ModifySetup setup;
  std::array<std::unique_ptr<test::TempFolder>, 5> folders = {
      std::make_unique<test::TempFolder>("vlu-modify-a"),
      std::make_unique<test::TempFolder>("vlu-modify-b"),
      std::make_unique<test::TempFolder>("vlu-modify-c"),
      std::make_unique<test::TempFolder>("vlu-modify-d"),
      std::make_unique<test::TempFolder>("vlu-modify-e")};
  vpc::HeadlessPc pc;
  std::unique_ptr<Utility> utility;
  vpc::ScreenShot dos_screen;
  std::string utility_bytes;
  std::string instructor_bytes;
  std::vector<vpc::ScreenShot> shots;
  std::vector<int64_t> key_times;
  int exit_code = -1;
  int64_t started = 0;
  int64_t ended = 0;
};

// A key event that types nothing (Shift pressed and released): the screen
// is taken before it as before any key, so it shows the screen at a moment
// of the test's choosing without answering anything.
vpc::KeyScript LookAfter(int64_t milliseconds) {
  vpc::KeyScript look;
  look.Pause(milliseconds);
  look.Events({{0x2A, false, false}, {0x2A, false, true}}, "Shift");
  return look;
}

vpc::KeyScript Keys(std::string_view keys) {
  return vpc::KeyScript::Parse(keys);
}

vpc::KeyScript Then(vpc::KeyScript first, const vpc::KeyScript& second) {
  for (const vpc::ScriptedInput& input : second.inputs()) first.inputs().push_back(input);
  return first;
}

TEST(ModifyFlow, NoToEveryQuestionWritesBothFilesBackByteForByteWithTheirOldTimes) {
  ModifyRun r;
  r.Run("n n n b Enter b Enter");

  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Asked(),
            (std::vector<std::string>{std::string(kColoursQuestion), std::string(kLockQuestion),
                                      std::string(kHotKeysQuestion), kVluDrive,
                                      std::string(kPrepare), kVliDrive, std::string(kPrepare)}));
  EXPECT_EQ(r.Written('B', "VLU.EXE"), r.utility_bytes);
  EXPECT_EQ(r.Written('B', "VLI.EXE"), r.instructor_bytes);
  EXPECT_EQ(HostTime(r.HostPath('B', "", "VLU.EXE")), OldTime());
  EXPECT_EQ(HostTime(r.HostPath('B', "", "VLI.EXE")), OldTime(4));
  // The files read are left as they were.
  EXPECT_EQ(test::ReadHostFile(r.UtilityPath()), r.utility_bytes);
  EXPECT_EQ(HostTime(r.UtilityPath()), OldTime());
  r.ExpectLinesLeftOnTheDosScreen(kFarewell);
  EXPECT_EQ(r.Bells(), 0);
}

TEST(ModifyFlow, TheInstructorsFileReceivesTheUtilitysRecordWhole) {
  ModifySetup setup;
  setup.instructor_record = InstructorRecord();
  ModifyRun r(setup);
  r.Run("n n n e Enter e Enter");

  ASSERT_EQ(r.exit_code, 0);
  const std::optional<std::string> instructor = r.Written('E', "VLI.EXE");
  ASSERT_TRUE(instructor.has_value());
  // Every byte but the record's as the Instructor's file had it; the record
  // the utility's, all 203 bytes of it.
  EXPECT_EQ(*instructor, WithRecord(r.instructor_bytes, setup.utility_record));
  EXPECT_EQ(ConfigRecordBytes(RecordIn(*instructor)), ConfigRecordBytes(setup.utility_record));
  EXPECT_EQ(r.Written('E', "VLU.EXE"), r.utility_bytes);
}

TEST(ModifyFlow, TheUtilitysFileIsReadFromTheInstructorsDiskDirectory) {
  ModifySetup setup;
  setup.disk = "C:\\PROGS\\";
  setup.utility_folder = "PROGS";
  ModifyRun r(setup);
  // A different VLU.EXE in the root, which must not be the one read.
  ModifyRun::PutFile(r.HostPath('C', "", "VLU.EXE"), ProgramFileBytes(5000, InstructorRecord(), 7),
                     OldTime());
  r.Run("n n n a Enter a Enter");

  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Written('A', "VLU.EXE"), r.utility_bytes);
}

TEST(ModifyFlow, TheInstructorsFileIsReadFromTheHelpDirectoryStoredInTheUtilitysFile) {
  struct Case {
    const char* what;
    std::string stored;  // HelpDirectory in VLU.EXE's record
    std::string instructor_folder;
  };
  const Case cases[] = {
      {"a directory on another drive", "E:\\KEPT\\", ""},
      {"empty: the current directory", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifySetup setup;
    setup.disk = "C:\\HELP\\";
    setup.utility_folder = "HELP";
    setup.utility_record.HelpDirectory.Assign(c.stored);
    setup.instructor_file = c.stored.empty();  // in C:'s root when the directory is empty
    ModifyRun r(setup);
    // Decoys where the start-up's directory would find a VLI.EXE.
    ModifyRun::PutFile(r.HostPath('C', "HELP", "VLI.EXE"),
                       ProgramFileBytes(9000, InstructorRecord(), 8), OldTime());
    if (!c.stored.empty()) {
      ModifyRun::PutFile(r.HostPath('E', "KEPT", "VLI.EXE"), r.instructor_bytes, OldTime(4));
    }
    r.Run("n n n b Enter b Enter");

    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.Written('B', "VLI.EXE"), r.instructor_bytes);
    EXPECT_EQ(HostTime(r.HostPath('B', "", "VLI.EXE")), OldTime(4));
  }
}

TEST(ModifyFlow, TheDriveIsTakenInEitherCaseAndOtherKeysRingTheBell) {
  struct Case {
    const char* what;
    std::string keys;
    char utility_drive, instructor_drive;
    int bells;
  };
  const Case cases[] = {
      {"lower-case b is drive B", "n n n b Enter d Enter", 'B', 'D', 0},
      {"capital B too", "n n n B Enter D Enter", 'B', 'D', 0},
      {"F rings and waits", "n n n f c Enter f z 1 e Enter", 'C', 'E', 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun r;
    r.Run(c.keys);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.Written(c.utility_drive, "VLU.EXE"), r.utility_bytes);
    EXPECT_EQ(r.Written(c.instructor_drive, "VLI.EXE"), r.instructor_bytes);
    EXPECT_EQ(r.Bells(), c.bells);
  }
}

TEST(ModifyFlow, TheBellLeavesTheDriveQuestionWaitingOnItsRow) {
  ModifyRun r;
  r.Run("n n n f F c Enter a Enter");
  const std::vector<std::string> asked = r.Asked();
  ASSERT_GE(asked.size(), 6u);
  EXPECT_EQ(asked[3], kVluDrive);
  EXPECT_EQ(asked[4], kVluDrive);
  EXPECT_EQ(asked[5], kVluDrive);
  EXPECT_EQ(r.Bells(), 2);
}

TEST(ModifyFlow, YesNoQuestionsTakeLowerCaseAndRingForOtherKeys) {
  ModifyRun r;
  r.Run("x N 7 n Space n b Enter b Enter");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Bells(), 3);
  const std::vector<std::string> asked = r.Asked();
  ASSERT_GE(asked.size(), 6u);
  EXPECT_EQ(asked[0], kColoursQuestion);
  EXPECT_EQ(asked[1], kColoursQuestion);
  EXPECT_EQ(asked[2], kLockQuestion);
  EXPECT_EQ(asked[3], kLockQuestion);
  EXPECT_EQ(asked[4], kHotKeysQuestion);
  EXPECT_EQ(asked[5], kHotKeysQuestion);
  EXPECT_EQ(r.Written('B', "VLU.EXE"), r.utility_bytes);
}

TEST(ModifyFlow, EscAtTheInstructorsDriveQuestionLeavesTheUtilitysFileWrittenOnly) {
  ModifyRun r;
  r.Run("n n n e Enter Esc");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Written('E', "VLU.EXE"), r.utility_bytes);
  EXPECT_EQ(r.Written('E', "VLI.EXE"), std::nullopt);
  EXPECT_EQ(test::HostNamesIn(r.Folder('E').path()), std::vector<std::string>{"VLU.EXE"});
  r.ExpectLinesLeftOnTheDosScreen(kFarewell);
}

TEST(ModifyFlow, ARecordReadLockedAsksOnlyTheColourQuestion) {
  ModifySetup setup;
  setup.utility_record.TraineeLock = 1;
  ModifyRun r(setup);
  r.Run("n b Enter b Enter");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Asked(),
            (std::vector<std::string>{std::string(kColoursQuestion), kVluDrive,
                                      std::string(kPrepare), kVliDrive, std::string(kPrepare)}));
  EXPECT_EQ(RecordIn(*r.Written('B', "VLU.EXE")).TraineeLock, 1);
  EXPECT_EQ(RecordIn(*r.Written('B', "VLI.EXE")).TraineeLock, 1);
}

TEST(ModifyFlow, LockingForTraineesReachesBothFilesAndAsksNeitherQuestionNextTime) {
  ModifySetup setup;
  setup.instructor_record = InstructorRecord();
  ModifyRun first(setup);
  first.Run("n y n c Enter c Enter");
  ASSERT_EQ(first.exit_code, 0);
  const std::optional<std::string> utility = first.Written('C', "VLU.EXE");
  const std::optional<std::string> instructor = first.Written('C', "VLI.EXE");
  ASSERT_TRUE(utility && instructor);
  EXPECT_EQ(RecordIn(*utility).TraineeLock, 1);
  EXPECT_EQ(RecordIn(*instructor).TraineeLock, 1);
  // Only the lock changed.
  ConfigRecord locked = setup.utility_record;
  locked.TraineeLock = 1;
  EXPECT_EQ(*utility, WithRecord(first.utility_bytes, locked));

  // The same files read again, by a run of their own.
  ModifySetup again;
  again.utility_file = false;
  again.instructor_file = false;
  ModifyRun second(again);
  ModifyRun::PutFile(second.UtilityPath(), *utility, OldTime());
  ModifyRun::PutFile(second.InstructorPath(), *instructor, OldTime(4));
  second.Run("n c Enter c Enter");
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.Asked(),
            (std::vector<std::string>{std::string(kColoursQuestion), kVluDrive,
                                      std::string(kPrepare), kVliDrive, std::string(kPrepare)}));
  EXPECT_EQ(second.Written('C', "VLU.EXE"), utility);
}

TEST(ModifyFlow, EscTypedBeforeTheLoadEndsBeforeAnyQuestion) {
  ModifyRun r;
  // Typed before the program runs: waiting in the keyboard buffer when the
  // first file has been read.
  r.pc.pc().keyboard().Deliver({0x01, false, false});
  r.pc.pc().keyboard().Deliver({0x01, false, true});
  r.Run("");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.shots.empty());
  for (char drive = 'A'; drive <= 'E'; ++drive) {
    EXPECT_EQ(r.Written(drive, "VLU.EXE"),
              drive == 'C' ? std::optional(r.utility_bytes) : std::nullopt);
  }
  r.ExpectLinesLeftOnTheDosScreen(kFarewell);
}

TEST(ModifyFlow, OtherKeysTypedBeforeTheLoadAreThrownAwayAndTheQuestionsAsked) {
  ModifyRun r;
  // Esc first and another key last: not an Esc waiting.
  for (const uint8_t scan : {0x01, 0x31}) {
    r.pc.pc().keyboard().Deliver({scan, false, false});
    r.pc.pc().keyboard().Deliver({scan, false, true});
  }
  r.Run("n n n a Enter a Enter");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Asked().front(), kColoursQuestion);
  EXPECT_EQ(r.Written('A', "VLU.EXE"), r.utility_bytes);
  EXPECT_EQ(r.Bells(), 0);
}

TEST(ModifyFlow, EveryWayOutSaysFarewellWithExitCodeZeroAndLeavesTheLines) {
  struct Case {
    const char* what;
    std::string keys;
    bool utility_written;  // on A:
    bool instructor_written;
  };
  const Case cases[] = {
      {"the end", "n n n a Enter a Enter", true, true},
      {"Esc at the colour question", "Esc", false, false},
      {"Esc at the lock question", "n Esc", false, false},
      {"Esc at the hot-key question", "n n Esc", false, false},
      {"Esc at the first drive question", "n n n Esc", false, false},
      {"Esc at the first prepare prompt", "n n n a Esc", false, false},
      {"Esc at the second prepare prompt", "n n n a Enter a Esc", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun r;
    r.Run(c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.pc.clock().ScriptDone());
    r.ExpectLinesLeftOnTheDosScreen(kFarewell);
    EXPECT_EQ(r.Written('A', "VLU.EXE").has_value(), c.utility_written);
    EXPECT_EQ(r.Written('A', "VLI.EXE").has_value(), c.instructor_written);
    // The cursor just after the farewell, in the shape the program found.
    EXPECT_EQ(r.pc.Cursor().row, kQuestionRow - 1);
    EXPECT_EQ(r.pc.Cursor().column, kFarewell.size());
  }
}

TEST(ModifyFlow, AFailedLoadOrAMissingRecordShowsItsLineForThreeSecondsAndEnds) {
  struct Case {
    const char* what;
    std::function<void(ModifyRun&)> arrange;
    std::string line;
    std::vector<std::string> asked_before;  // the questions before the failure
    std::string keys;
  };
  const Case cases[] = {
      {"the utility's file missing",
       [](ModifyRun& r) { std::filesystem::remove(r.UtilityPath()); },
       "Unable to locate file.",
       {},
       ""},
      {"the utility's file will not open",
       [](ModifyRun& r) { r.pc.runtime().dos().FailNext(vpc::DosOperation::kOpen, "VLU.EXE", 5); },
       "Unable to open file for read.",
       {},
       ""},
      {"a read of the utility's file fails",
       [](ModifyRun& r) { r.pc.runtime().dos().FailNext(vpc::DosOperation::kRead, "VLU.EXE", 5); },
       "Unable to read file.",
       {},
       ""},
      {"no record in the utility's file",
       [](ModifyRun& r) {
         ModifyRun::PutFile(r.UtilityPath(), std::string(300'000, 'x'), OldTime());
       },
       "Default record not found.",
       {},
       ""},
      {"the Instructor's file missing",
       [](ModifyRun& r) { std::filesystem::remove(r.InstructorPath()); },
       "Unable to locate file.",
       {std::string(kColoursQuestion), std::string(kLockQuestion), std::string(kHotKeysQuestion),
        kVluDrive, std::string(kPrepare)},
       "n n n a Enter"},
      {"no record in the Instructor's file",
       [](ModifyRun& r) {
         ModifyRun::PutFile(r.InstructorPath(), std::string(1000, 'y'), OldTime());
       },
       "Default record not found.",
       {std::string(kColoursQuestion), std::string(kLockQuestion), std::string(kHotKeysQuestion),
        kVluDrive, std::string(kPrepare)},
       "n n n a Enter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun r;
    c.arrange(r);
    // A look at the screen 2.9 s after the last key (or the start): the
    // line stands there; the end comes at 3 s, so a look later never comes.
    r.Run(Then(Then(Keys(c.keys), LookAfter(2900)), LookAfter(400)));
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> asked = r.Asked();
    ASSERT_EQ(asked.size(), c.asked_before.size() + 1);
    EXPECT_EQ(asked.back(), c.line);
    asked.pop_back();
    EXPECT_EQ(asked, c.asked_before);
    const int64_t from = c.keys.empty() ? r.started : r.key_times[c.asked_before.size() - 1];
    EXPECT_GE(r.ended - from, 3 * kSecond);
    EXPECT_LT(r.ended - from, 3 * kSecond + kSecond / 10);
    r.ExpectLinesLeftOnTheDosScreen(kFarewell);
    EXPECT_EQ(r.Written('A', "VLI.EXE"), std::nullopt);
  }
}

TEST(ModifyFlow, AFailedWriteShowsItsLineForThreeSecondsAndAsksForTheDriveAgain) {
  struct Case {
    const char* what;
    std::function<void(vpc::Dos&)> arrange;
    std::string line;
  };
  const Case cases[] = {
      {"the create fails",
       [](vpc::Dos& dos) { dos.FailNext(vpc::DosOperation::kCreate, "B:\\VLU.EXE", 5); },
       "Unable to open file for save."},
      {"the drive fills up", [](vpc::Dos& dos) { dos.FillDriveAfter('B', 100'000); },
       "Unable to write file."},
      {"a write fails",
       [](vpc::Dos& dos) { dos.FailNext(vpc::DosOperation::kWrite, "B:\\VLU.EXE", 29); },
       "Unable to write file."},
      {"the close fails",
       [](vpc::Dos& dos) { dos.FailNext(vpc::DosOperation::kClose, "B:\\VLU.EXE", 6); },
       "Error on close after write."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun r;
    c.arrange(r.pc.runtime().dos());
    r.Run(Then(Then(Keys("n n n b Enter"), LookAfter(2900)), Keys("~200 c Enter c Enter")));
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> asked = r.Asked();
    ASSERT_EQ(asked.size(), 10u);
    EXPECT_EQ(asked[5], c.line) << "2.9 s after the Enter";
    EXPECT_EQ(asked[6], kVluDrive) << "3.1 s after the Enter";
    EXPECT_EQ(asked[8], kVliDrive);
    // A failed save leaves no part of the file behind.
    EXPECT_EQ(r.Written('B', "VLU.EXE"), std::nullopt);
    EXPECT_EQ(r.Written('C', "VLU.EXE"), r.utility_bytes);
    EXPECT_EQ(HostTime(r.HostPath('C', "", "VLU.EXE")), OldTime());
  }
}

TEST(ModifyFlow, TheColourScreensStandOverTheTitleBackgroundAndTheDosScreenComesBack) {
  ModifyRun r;
  // The colour dialog throws away keys typed ahead of it, so they come at a
  // person's pace.
  r.Run("y ~200 1 ~200 y ~200 2 ~200 y ~200 n n b Enter b Enter");
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<vpc::ScreenShot>& shots = r.shots;
  ASSERT_EQ(shots.size(), 11u);
  // Before "1": the first screen; before the second "y": the second one.
  for (const size_t i : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(i);
    EXPECT_NE(shots[i].Row(1).find("Vantorel____Vantorel"), std::string::npos);
    EXPECT_EQ(shots[i].AttrAt(2, 1), 0x1F);
  }
  EXPECT_NE(shots[1].Row(8).find("Select default colors for help screens you create.") +
                shots[1].Row(9).find("Select default colors for help screens you create."),
            2 * std::string::npos);
  EXPECT_TRUE(test::Shows(shots[3], "Select colors for Vantorels"));
  // The lock question on the DOS screen as it was, with MODIFY's lines.
  EXPECT_EQ(ModifyRun::Trimmed(shots[5], kQuestionRow), kLockQuestion);
  for (int col = 1; col <= 80; ++col) {
    ASSERT_EQ(shots[5].CharAt(1, col), r.dos_screen.CharAt(1, col));
    ASSERT_EQ(shots[5].AttrAt(2, col), r.dos_screen.AttrAt(2, col));
  }
  EXPECT_EQ(ModifyRun::Trimmed(shots[5], kFirstRow), kProductLine);

  // The choices reach both files: text foreground of new help texts one
  // step on, the message box's text background one step on.
  for (const char* name : {"VLU.EXE", "VLI.EXE"}) {
    SCOPED_TRACE(name);
    const ConfigRecord record = RecordIn(*r.Written('B', name));
    ConfigRecord expected = r.setup.utility_record;
    expected.NewHelp.TextForeground = static_cast<uint8_t>(expected.NewHelp.TextForeground + 1);
    expected.MessageBox.TextBack = static_cast<uint8_t>(expected.MessageBox.TextBack + 0x10);
    EXPECT_EQ(record.NewHelp.TextForeground, expected.NewHelp.TextForeground);
    EXPECT_EQ(record.MessageBox.TextBack, expected.MessageBox.TextBack);
    EXPECT_EQ(record.MessageBox.TextFore, expected.MessageBox.TextFore);
    EXPECT_EQ(record.NewHelp.FrameBackground, expected.NewHelp.FrameBackground);
  }
}

// The configuration dialogue's two colour screens, each whole with its
// colours, as reviewed.
TEST(GoldenScreens, TheConfigurationDialoguesTwoColourScreens) {
  ModifyRun r;
  r.Run("y ~200 1 ~200 y ~200 2 ~200 y ~200 n n b Enter b Enter");
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.shots.size(), 11u);
  test::ExpectGoldenScreens(r.shots, {{1, "modify_help_colours"}, {3, "modify_box_colours"}});
}

TEST(ModifyFlow, NewHotKeysReachBothFiles) {
  ModifyRun r;
  // The menu key F10, the help key Q, confirmed with a lower-case y.
  r.Run("n n y ~1500 F10 ~1500 q ~500 y b Enter b Enter");
  ASSERT_EQ(r.exit_code, 0);
  for (const char* name : {"VLU.EXE", "VLI.EXE"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> file = r.Written('B', name);
    ASSERT_TRUE(file.has_value());
    const ConfigRecord record = RecordIn(*file);
    EXPECT_EQ(record.MenuKeyScan, 0x44);
    EXPECT_EQ(record.MenuKeyName.View(), "F10");
    EXPECT_EQ(record.HelpKeyScan, 0x10);
    EXPECT_EQ(record.HelpKeyName.View(), "Q");
    EXPECT_EQ(record.TraineeLock, 0);
  }
}

TEST(ModifyFlow, ASystemLockedByTheInstructorNeverRunsModify) {
  ModifySetup setup;
  setup.unlocked = false;
  ModifyRun r(setup);
  r.Run("");
  EXPECT_EQ(r.exit_code, 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.RowNow(row).find(kEscCancels), std::string::npos) << row;
    EXPECT_EQ(r.RowNow(row).find(kFarewell), std::string::npos) << row;
  }
  for (char drive : {'A', 'B', 'D', 'E'}) {
    EXPECT_TRUE(test::HostNamesIn(r.Folder(drive).path()).empty()) << drive;
  }
  EXPECT_EQ(test::ReadHostFile(r.UtilityPath()), r.utility_bytes);
}

// A program file put in the place of the one read while the dialogue waits
// is newer than the image: a save there is refused as any save that cannot
// be made, and the newer file stays.
TEST(ModifyFlow, AProgramFileReplacedWhileTheDialogueWaitsIsNotOverwritten) {
  struct Case {
    const char* what;
    bool instructor;  // the Instructor's file replaced, else the utility's
    bool in_place;    // written over in place, else a new file renamed into its place
  };
  const Case cases[] = {
      {"the utility's file, renamed into place", false, false},
      {"the utility's file, copied over in place", false, true},
      {"the Instructor's file, renamed into place", true, false},
      {"the Instructor's file, copied over in place", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun r;
    const std::string target = c.instructor ? r.InstructorPath() : r.UtilityPath();
    const std::string newer =
        ProgramFileBytes(c.instructor ? 270'001 : 310'000, InstructorRecord(), 9);
    // While the prompt before the save waits for its Enter.
    const size_t replace_at = c.instructor ? 6 : 4;
    r.before_key = [&](size_t key) {
      if (key != replace_at) return;
      if (c.in_place) {
        ModifyRun::PutFile(target, newer, OldTime(60));
      } else {
        ModifyRun::PutFile(target + ".new", newer, OldTime(60));
        ASSERT_EQ(std::rename((target + ".new").c_str(), target.c_str()), 0);
      }
    };
    const std::string keys = c.instructor ? "n n n c Enter c Enter" : "n n n c Enter";
    const std::string after = c.instructor ? "~200 b Enter" : "~200 b Enter c Enter";
    r.Run(Then(Then(Keys(keys), LookAfter(2900)), Keys(after)));

    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> asked = r.Asked();
    EXPECT_EQ(asked.size(), 10u);
    if (asked.size() != 10u) continue;
    EXPECT_EQ(asked[replace_at], kPrepare);
    EXPECT_EQ(asked[replace_at + 1], "Unable to open file for save.");
    EXPECT_EQ(asked[replace_at + 2], c.instructor ? kVliDrive : kVluDrive);
    // The newer file as it was put there, the image on the drive chosen next.
    EXPECT_TRUE(test::ReadHostFile(target) == newer) << "the newer file kept";
    EXPECT_EQ(HostTime(target), OldTime(60));
    EXPECT_TRUE(r.Written('B', c.instructor ? "VLI.EXE" : "VLU.EXE") ==
                (c.instructor ? r.instructor_bytes : r.utility_bytes))
        << "the image saved on B:";
    // The other file is written back over itself.
    EXPECT_TRUE(test::ReadHostFile(c.instructor ? r.UtilityPath() : r.InstructorPath()) ==
                (c.instructor ? r.utility_bytes : r.instructor_bytes))
        << "the other file written back";
    r.ExpectLinesLeftOnTheDosScreen(kFarewell);
  }
}

// A second MODIFY started while one runs is refused at once: the utility's
// file cannot be opened until the first has written both files, so the two
// program files never end with different records.
TEST(ModifyFlow, ASecondModifyAtTheSameTimeIsRefusedAndBothFilesKeepOneRecord) {
  struct Case {
    const char* what;
    std::optional<size_t>
        second_at;  // the first's key before which the second runs; none: after it
  };
  const Case cases[] = {
      {"while the first asks its questions", 0},
      {"while the first asks where to save the Instructor's file", 5},
      {"after the first has ended", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModifyRun first;
    ModifyRun second({}, &first);
    // The first leaves the lock off, the second would lock both files.
    const vpc::KeyScript second_keys = Then(LookAfter(2900), Keys("n y n c Enter c Enter"));
    if (c.second_at) {
      first.before_key = [&](size_t key) {
        if (key == *c.second_at) second.Run(second_keys);
      };
    }
    first.Run("n n n c Enter c Enter");
    if (!c.second_at) second.Run(second_keys);

    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(second.exit_code, 0);
    ASSERT_FALSE(second.Asked().empty());
    const std::optional<std::string> utility = first.Written('C', "VLU.EXE");
    const std::optional<std::string> instructor = first.Written('C', "VLI.EXE");
    ASSERT_TRUE(utility && instructor);
    EXPECT_EQ(ConfigRecordBytes(RecordIn(*utility)), ConfigRecordBytes(RecordIn(*instructor)));
    if (c.second_at) {
      EXPECT_EQ(second.Asked().front(), "Unable to open file for read.");
      second.ExpectLinesLeftOnTheDosScreen(kFarewell);
      EXPECT_EQ(RecordIn(*utility).TraineeLock, 0);
      EXPECT_TRUE(*utility == first.utility_bytes) << "the utility's file written back as read";
    } else {
      EXPECT_EQ(second.Asked().front(), kColoursQuestion);
      EXPECT_EQ(RecordIn(*utility).TraineeLock, 1);
    }
    EXPECT_EQ(RecordIn(*instructor).TraineeLock, RecordIn(*utility).TraineeLock);
  }
}

}  // namespace
}  // namespace vantorel::vlu
