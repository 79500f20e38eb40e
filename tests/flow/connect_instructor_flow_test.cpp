// The utility's link to the resident Instructor at start, on the headless
// machine with an Instructor resident in the same process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "shell/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/instructor_fixture.hpp"
#include "support/utility_run.hpp"

namespace vlu {
namespace {

using testing::InstallInstructor;
using testing::kTwoPageSchema;
using testing::RunUtility;

bool Shows(const vpc::ScreenShot& shot, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (shot.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string SchemaWithRam(std::string_view ram) {
  return "ram " + std::string(ram) + "\ntitle 1 76\npage 1 MAIN\n";
}

// A machine whose D: is a folder of the test's own, with or without a label.
void UseRamDrive(vpc::Machine& machine, const vpc::testing::TempFolder& folder, std::string label) {
  vpc::DriveSettings drives = vpc::DriveSettings::Defaults();
  drives['D'] = vpc::DriveSetting{folder.path(), std::move(label), false, false};
  machine.dos().ConfigureDrives(drives);
}

TEST(ConnectInstructor, NoInstructorShowsItsBoxWithoutTheProductLineAndEndsAfterAKey) {
  for (const std::vector<std::string>& params :
       {std::vector<std::string>{"PAGE"}, std::vector<std::string>{"PAGE", "X"}}) {
    vpc::HeadlessPc pc;
    pc.ShootBeforeEachKey();
    pc.Type("~500 Enter");
    const vpc::ScreenShot before = pc.Shot();
    Utility utility(pc.machine());

    EXPECT_EQ(RunUtility(utility, params), 0);

    ASSERT_EQ(pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& box = pc.ShotsBeforeKeys().front();
    EXPECT_TRUE(Shows(box, "Error, Vantorel Instructor must be in memory."));
    EXPECT_TRUE(Shows(box, "Press any key to continue"));
    EXPECT_FALSE(Shows(box, MessageBox::kProductLine));
    EXPECT_TRUE(pc.clock().ScriptDone());
    // The box is gone and nothing else was written: no usage line.
    EXPECT_EQ(pc.Shot().cells, before.cells) << params.size();
    EXPECT_EQ(utility.instructor().InstructorPresent, 0);
  }
}

TEST(ConnectInstructor, AFailedFirstOrSecondExchangeCallEndsWithTheSchemaBox) {
  for (int failing_call : {1, 2}) {
    vpc::HeadlessPc pc;
    pc.ShootBeforeEachKey();
    pc.Type("~500 Enter");
    auto instructor = InstallInstructor(pc.machine());
    instructor->FailUserCall(failing_call, 0x0005);
    Utility utility(pc.machine());

    EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

    ASSERT_EQ(pc.ShotsBeforeKeys().size(), 1u) << failing_call;
    const vpc::ScreenShot& box = pc.ShotsBeforeKeys().front();
    EXPECT_TRUE(Shows(box, "Error during schema communication."));
    EXPECT_TRUE(Shows(box, MessageBox::kProductLine));
    // A failed first call is not followed by the second.
    EXPECT_EQ(instructor->calls().size(), static_cast<size_t>(failing_call)) << failing_call;
    EXPECT_EQ(utility.windows().WindowCount(), 0);
  }
}

TEST(ConnectInstructor, TheRecordGivesTheLockDirectoriesAndBufferAndTheFlagsStartClear) {
  vpc::HeadlessPc pc;
  auto instructor = InstallInstructor(pc.machine(), kTwoPageSchema, /*unlocked=*/false);
  // Flags the Instructor holds from an earlier viewer.
  vli::InstructorSession earlier;
  vantorel::records::CommRecordBytes bytes{};
  instructor->core().Exchange(earlier, vli::InstructorCore::kId, bytes);
  bytes[0x00F] = 1;
  bytes[0x377] = 1;
  instructor->core().Exchange(earlier, vli::InstructorCore::kId, bytes);
  Utility utility(pc.machine());

  RunUtility(utility, {"EDIT"});

  EXPECT_EQ(utility.config().TraineeLock, 1);
  EXPECT_EQ(utility.config().HelpDirectory.View(), "DATA\\");
  EXPECT_EQ(utility.config().RamDirectory.View(), "D:\\");
  const vantorel::records::CommRecord& record = utility.instructor().CommRecord;
  EXPECT_EQ(record.FilePrefix.View(), "AB");
  EXPECT_EQ(record.ViewerMark, 0);
  EXPECT_EQ(record.SignalAcknowledged, 0);
  // Nothing was sent: the Instructor keeps its flags.
  EXPECT_EQ(instructor->core().record().ViewerMark, 1);
  EXPECT_EQ(instructor->core().record().SignalAcknowledged, 1);
  EXPECT_EQ(utility.page_image_buffer(), record.PageImageBuffer.Get());
  EXPECT_FALSE(utility.page_image_buffer().IsNull());
  EXPECT_FALSE(utility.work_buffer().IsNull());
  EXPECT_EQ(utility.instructor().InstructorPresent, 1);
  EXPECT_EQ(utility.instructor().InstructorId, vli::InstructorCore::kId);
  // Two calls of the user procedure and nothing else.
  EXPECT_EQ(instructor->calls(), (std::vector<uint16_t>{0x20, 0x20}));
}

TEST(ConnectInstructor, ALockedSystemRunsEveryWordButRamAsPage) {
  struct Case {
    const char* word;
    bool unlocked;
    const char* runs;
  };
  const std::vector<Case> cases = {
      {"EDIT", false, "PAGE"},
      {"", false, "PAGE"},
      {"NOSUCH", false, "PAGE"},
      {"modify", false, "PAGE"},
      {"RAM", false, "RAM"},
      {"EDIT", true, "EDIT"},
      {"", true, ""},
      {"NOSUCH", true, "NOSUCH"},
  };
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    InstallInstructor(pc.machine(), kTwoPageSchema, c.unlocked);
    Utility utility(pc.machine());
    EXPECT_EQ(RunUtility(utility, {c.word}), 0);
    EXPECT_EQ(utility.command_word(), c.runs) << c.word << (c.unlocked ? " unlocked" : " locked");
  }
}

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
    if (c.box) pc.Type("~500 Enter");
    InstallInstructor(pc.machine(), "title 1 76\nprefix AB\n", c.unlocked);
    Utility utility(pc.machine());

    EXPECT_EQ(RunUtility(utility, {c.word}), 0);

    ASSERT_EQ(pc.ShotsBeforeKeys().size(), c.box ? 1u : 0u) << c.word;
    if (c.box) {
      EXPECT_TRUE(Shows(pc.ShotsBeforeKeys().front(), "No schema pages identified."));
      EXPECT_TRUE(pc.clock().ScriptDone());
    }
  }
}

TEST(ConnectInstructor, TheRamDiskIsPresentWhenItsDirectoryHoldsAnyEntry) {
  struct Case {
    const char* what;
    std::string ram;
    std::string label;
    std::string file;  // made on the drive, relative to its root; empty for none
    bool present;
  };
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
    vpc::testing::TempFolder ram;
    UseRamDrive(pc.machine(), ram, c.label);
    if (!c.file.empty()) vpc::testing::WriteHostFile(ram / c.file, "x");
    InstallInstructor(pc.machine(), SchemaWithRam(c.ram));
    Utility utility(pc.machine());

    RunUtility(utility, {"PAGE"});

    EXPECT_EQ(utility.config().RamDirectory.View(), c.ram) << c.what;
    EXPECT_EQ(utility.instructor().RamDiskPresent, c.present ? 1 : 0) << c.what;
  }
}

TEST(ConnectInstructor, TheEditingBracketDisablesAndEnablesTheInstructor) {
  vpc::HeadlessPc pc;
  auto instructor = InstallInstructor(pc.machine());
  Utility utility(pc.machine());
  RunUtility(utility, {"PAGE"});

  utility.instructor().Disable();
  EXPECT_FALSE(instructor->core().enabled());
  EXPECT_EQ(utility.instructor().TsrStatus, 0);
  utility.instructor().Enable();
  EXPECT_TRUE(instructor->core().enabled());
  EXPECT_EQ(instructor->calls(), (std::vector<uint16_t>{0x20, 0x20, 0x11, 0x10}));
}

TEST(ConnectInstructor, AHeapTooSmallForTheWorkBufferStopsWithTheRunTimeMessage) {
  vpc::HeadlessPc pc;
  InstallInstructor(pc.machine());
  pc.machine().heap().SetLimit(Utility::kWorkBufferSize - 1);
  Utility utility(pc.machine());

  EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

  EXPECT_TRUE(Shows(pc.Shot(), "Runtime error 203: heap overflow."));
  EXPECT_TRUE(utility.work_buffer().IsNull());
}

}  // namespace
}  // namespace vlu
