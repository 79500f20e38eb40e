// The utility in a terminal beside the real resident Instructor.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

constexpr const char* kMissing = "Error, Vantorel Instructor must be in memory.";

TEST(InstructorLink, TheUtilityConnectsToTheResidentInstructorAndEndsCleanly) {
  const ResidentInstructorFixture instructor;
  PtyTerminal t(instructor.Utility({"PAGE"}));
  // PAGE opens with the title screen, 80 ticks (4.4 s); the schema's pages
  // have no screen files, so the viewer says so and the program ends after a key.
  ASSERT_TRUE(t.WaitForText("Error, unable to located page.", std::chrono::seconds(15)));
  ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
  EXPECT_EQ(t.Output().find(kMissing), std::string::npos);
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
  // The Instructor is still resident and unchanged by the utility's start.
  const InstructorRun after = instructor.Run({"status"});
  EXPECT_EQ(after.code, 0);
  EXPECT_NE(after.output.find("ViewerMark 0, InstructorSignal 0, SignalAcknowledged 0"),
            std::string::npos)
      << after.output;
}

TEST(InstructorLink, AfterTheInstructorStopsTheUtilityRefusesWithItsBox) {
  const ResidentInstructorFixture instructor;
  ASSERT_EQ(instructor.Run({"stop"}).code, 0);

  PtyTerminal t(instructor.Utility({"PAGE", "X"}));
  ASSERT_TRUE(t.WaitForText(kMissing));
  ASSERT_TRUE(t.WaitForText("Press any key to continue"));
  EXPECT_EQ(t.Output().find("Vantorel Training"), std::string::npos);
  ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
  // Refused before the parameter check: no usage line.
  EXPECT_EQ(t.Output().find("Example use"), std::string::npos);
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
}

TEST(InstructorLink, TheLockComesFromTheInstructorsOwnProgramFile) {
  const ResidentInstructorFixture unlocked;
  EXPECT_NE(unlocked.Run({"status"}).output.find(", unlocked"), std::string::npos);
  ASSERT_EQ(unlocked.Run({"stop"}).code, 0);

  // A copy of VLI.EXE whose configuration record has the trainee lock set.
  const std::string copy =
      CopyOfInstructorProgram(unlocked.folder(), [](std::vector<char>& image, size_t record) {
        ASSERT_EQ(static_cast<uint8_t>(image[record + 1]), 0xAE);
        image[record + 0x06] = 1;
      });
  ASSERT_FALSE(copy.empty());

  ASSERT_EQ(
      RunInstructorProgram(copy, {"start", unlocked.folder() + "/TEST.SCH"}, unlocked.runtime())
          .code,
      0);
  const InstructorRun status = unlocked.Run({"status"});
  EXPECT_NE(status.output.find("locked for trainee use"), std::string::npos) << status.output;
}

}  // namespace
}  // namespace vantorel::test
