// VLU RAM from start to end on the headless machine, with the Instructor
// resident in the same process: the RAM disk decided at start, the copy
// with its result box over the kept DOS screen and no title screen, the
// transfer error, and the end with exit code 0 on every way.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "ramcopy/ram_command.hpp"
#include "screen/window_stack.hpp"
#include "startup/utility.hpp"
#include "support/box_on_screen.hpp"
#include "support/dos_fixture.hpp"
#include "support/instructor_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

using test::BoxOnScreen;
using test::FindBox;

constexpr int64_t kTickMicros = 54'925;  // 65,536 / 1,193,182 s, rounded down
constexpr std::string_view kProductLine = "Vantorel Training and Help Utility";

// Five fields with files on T:, of which three are copied: field 2 of MAIN
// has no row, and the page ABC's title is too short; field 3's row carries
// the flag.
std::string Schema(std::string_view ram) {
  return test::SchemaOf("T:\\", ram,
                        "page 1 MAIN\n"
                        "field 1 5 20\n"
                        "field 2 0 12\n"
                        "field 3 133 20\n"
                        "page 4 CUST\n"
                        "field 2 7 30\n"
                        "page 6 ABC\n"
                        "field 1 5 20\n");
}
const std::vector<std::string> kOnDisk = {"ABMAIN.H01", "ABMAIN.H02", "ABMAIN.H03", "ABCUST.H02",
                                          "ABABC.H01"};
const std::vector<std::string> kCopied = {"ABCUST.H02", "ABMAIN.H01", "ABMAIN.H03"};

std::string HelpBytes(const std::string& name) {
  std::string bytes(687, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = name[(i * 7) % name.size()];
  return bytes;
}

struct RamSetup {
  std::string ram = "R:\\";  // the schema's RAM directory
  std::string label = "RAMDRIVE";
  std::string file_in_ram;  // a file on R: before the run; empty for none
  bool unlocked = true;
  bool help_files = true;  // the five files on T:
};

// `VLU RAM` on a machine whose T: and R: are folders of the test's own, the
// DOS screen covered with a pattern.
struct RamRun {
  explicit RamRun(const RamSetup& setup = {}) {
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path(), setup.label);
    if (!setup.file_in_ram.empty()) test::WriteHostFile(ram / setup.file_in_ram, "x");
    for (const std::string& name : kOnDisk) {
      if (setup.help_files) test::WriteHostFile(disk / name, HelpBytes(name));
    }
    test::InstallInstructor(pc.pc(), Schema(setup.ram), setup.unlocked);
    for (int i = 0; i < 80 * 25; ++i) {
      pc.pc().memory().Write16(0xB8000 + i * 2,
                               static_cast<uint16_t>(((i % 0x7F) + 1) << 8 | ('a' + i % 26)));
    }
    dos_screen = pc.Shot();
  }

  // Runs `VLU RAM` with `keys`; the boxes shown before each key.
  std::vector<BoxOnScreen> Run(std::string_view keys) {
    pc.ShootBeforeEachKey();
    pc.Type(keys);
    CommandTable commands;
    commands["RAM"] = MakeCommand<RamCommand>();
    Utility utility(pc.runtime(), std::move(commands));
    const int64_t started = pc.clock().NowMicros();
    exit_code = test::RunUtility(utility, {"ram"});
    lasted_micros = pc.clock().NowMicros() - started;
    windows_left = utility.services().windows.WindowCount();
    std::vector<BoxOnScreen> boxes;
    for (const vpc::ScreenShot& shot : pc.ShotsBeforeKeys()) {
      boxes.push_back(FindBox(shot));
      EXPECT_TRUE(OnlyTheBoxCoversTheBlankedDosScreen(shot, boxes.back())) << "no title screen";
    }
    return boxes;
  }

  // The window that keeps the DOS screen blanks its characters and keeps its
  // colours; the title screen would draw over all of it.
  bool OnlyTheBoxCoversTheBlankedDosScreen(const vpc::ScreenShot& shot, const BoxOnScreen& box) {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool in_box = row >= box.top && row < box.top + box.height && col >= box.left &&
                            col < box.left + box.width;
        if (in_box) continue;
        if (shot.CharAt(row, col) != ' ' || shot.AttrAt(row, col) != dos_screen.AttrAt(row, col)) {
          return false;
        }
      }
    }
    return true;
  }

  std::vector<std::string> RamNames() { return test::HostNamesIn(ram.path()); }

  test::TempFolder disk{"vlu-ram-disk"};
  test::TempFolder ram{"vlu-ram-ram"};
  vpc::HeadlessPc pc;
  vpc::ScreenShot dos_screen;
  int exit_code = -1;
  int windows_left = -1;
  int64_t lasted_micros = 0;
};

TEST(RamFlow, TheHelpFilesAreCopiedTheCountShownOverTheDosScreenAndTheProgramEnds) {
  RamRun r;
  const std::vector<BoxOnScreen> boxes = r.Run("~1000 Space");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].lines,
            (std::vector<std::string>{std::string(kProductLine), "3 file(s) copied:", "from T:\\",
                                      "to 'R:\\'."}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.windows_left, 0);
  EXPECT_TRUE(r.pc.clock().ScriptDone());
  EXPECT_EQ(r.RamNames(), kCopied);
  for (const std::string& name : kCopied) {
    EXPECT_EQ(test::ReadHostFile(r.ram / name), HelpBytes(name)) << name;
  }
  EXPECT_EQ(r.pc.Shot().cells, r.dos_screen.cells) << "the DOS screen is back";
  EXPECT_TRUE(r.pc.Tones().empty());
}

TEST(RamFlow, WithoutAnyHelpFileTheBoxSaysNoneAndTheProgramEnds) {
  RamSetup setup;
  setup.help_files = false;
  RamRun r(setup);
  const std::vector<BoxOnScreen> boxes = r.Run("~1000 Space");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].lines,
            (std::vector<std::string>{std::string(kProductLine), "0 file(s) copied:", "from T:\\",
                                      "to 'R:\\'."}));
  EXPECT_TRUE(r.RamNames().empty());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.windows_left, 0);
  EXPECT_EQ(r.pc.Shot().cells, r.dos_screen.cells);
}

TEST(RamFlow, TheResultBoxEndsTheProgramAfterAboutThreeSecondsOrAtAKey) {
  struct Case {
    const char* what;
    const char* keys;
    int64_t at_least;
    int64_t at_most;
  };
  // The start and the copy take no time on the virtual clock; the box waits
  // 54 ticks, and the polls around it may sleep into one more.
  const Case cases[] = {
      {"no key", "", 53 * kTickMicros, 56 * kTickMicros},
      {"a key after half a second", "~500 Space", 500'000, 500'000 + kTickMicros},
      {"a key after two seconds", "~2000 Space", 2000'000, 2000'000 + kTickMicros},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamRun r;
    r.Run(c.keys);
    EXPECT_GE(r.lasted_micros, c.at_least);
    EXPECT_LE(r.lasted_micros, c.at_most);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.pc.clock().ScriptDone());
    EXPECT_TRUE(r.pc.pc().keyboard().BufferedWords().empty()) << "the key is discarded";
    EXPECT_EQ(r.RamNames(), kCopied);
  }
}

TEST(RamFlow, WhetherThereIsARamDiskIsDecidedAtTheStart) {
  struct Case {
    const char* what;
    RamSetup setup;
    std::string second_line;
    std::vector<std::string> in_ram_after;
  };
  const std::vector<Case> cases = {
      {"an empty drive without a label",
       {"R:\\", "", "", true},
       "There is no RAM disk recognized.",
       {}},
      {"a drive that does not exist",
       {"Q:\\", "RAMDRIVE", "", true},
       "There is no RAM disk recognized.",
       {}},
      {"an empty drive with a label", {}, "3 file(s) copied:", kCopied},
      {"a drive without a label holding a file",
       {"R:\\", "", "NOTE.TXT", true},
       "3 file(s) copied:",
       {"ABCUST.H02", "ABMAIN.H01", "ABMAIN.H03", "NOTE.TXT"}},
      {"a system locked for trainee use",
       {"R:\\", "RAMDRIVE", "", false},
       "3 file(s) copied:",
       kCopied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamRun r(c.setup);
    const std::vector<BoxOnScreen> boxes = r.Run("~300 Space");
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_GE(boxes[0].lines.size(), 2u);
    EXPECT_EQ(boxes[0].lines[0], kProductLine);
    EXPECT_EQ(boxes[0].lines[1], c.second_line);
    EXPECT_EQ(r.RamNames(), c.in_ram_after);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.windows_left, 0);
    EXPECT_EQ(r.pc.Shot().cells, r.dos_screen.cells);
    EXPECT_TRUE(r.pc.clock().ScriptDone());
  }
}

TEST(RamFlow, AFullRamDriveEndsWithTheTransferErrorAndKeepsTheFilesCopiedBefore) {
  RamRun r;
  // ABMAIN.H01 is copied first and fits; ABMAIN.H03 fills the drive.
  r.pc.runtime().dos().FillDriveAfter('R', 687 + 400);
  const std::vector<BoxOnScreen> boxes = r.Run("~300 Space");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].lines,
            (std::vector<std::string>{std::string(kProductLine), "Error during transfer to RAM.",
                                      "Press any key to continue_"}));
  EXPECT_EQ(r.RamNames(), std::vector<std::string>{"ABMAIN.H01"});
  EXPECT_EQ(test::ReadHostFile(r.ram / "ABMAIN.H01"), HelpBytes("ABMAIN.H01"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.windows_left, 0);
  EXPECT_EQ(r.pc.Shot().cells, r.dos_screen.cells);
}

// A signal from outside while the second file is being copied: the run
// unwinds out of the copy, and before it returns (the front-end then ends
// the process at once) the copy under way is dropped. The file copied
// before stays whole; nothing half-written, no temporary file, is left.
TEST(RamFlow, AnEndFromOutsideInTheMiddleOfACopyLeavesOnlyWholeFiles) {
  RamRun r;
  vpc::Pc& pc = r.pc.pc();
  int creates = 0;
  const vpc::InterruptHandler dos = pc.interrupts().Get(0x21);
  pc.interrupts().Set(0x21, [&](vpc::Registers& regs) {
    const bool create = regs.ah() == 0x3C;
    dos(regs);
    if (create && !regs.carry() && ++creates == 2) r.pc.clock().EndAtNextPoll(SIGTERM);
  });
  CommandTable commands;
  commands["RAM"] = MakeCommand<RamCommand>();
  Utility utility(r.pc.runtime(), std::move(commands));
  const vpc::ProgramEnd end = r.pc.runtime().Run([&] { utility.Main({"ram"}); });

  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(r.RamNames(), std::vector<std::string>{"ABMAIN.H01"});
  EXPECT_EQ(test::ReadHostFile(r.ram / "ABMAIN.H01"), HelpBytes("ABMAIN.H01"));
}

}  // namespace
}  // namespace vantorel::vlu
