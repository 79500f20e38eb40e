// VLU.EXE EDIT in a terminal beside the real Instructor: a page and a field
// chosen, a new help file made and edited while the Instructor is disabled,
// saved, and the two questions on the way out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e_paths.hpp"
#include "records/help_text_record.hpp"
#include "resident_instructor.hpp"
#include "support/help_file_on_disk.hpp"

namespace vantorel::test {
namespace {

using std::chrono::seconds;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

TEST(EditCommandInTerminal, ANewHelpFileIsEditedWithTheInstructorDisabledAndSaved) {
  const ResidentInstructorFixture instructor;
  // The schema's disk directory, DATA\, in the utility's working directory.
  const std::filesystem::path data = std::filesystem::path(instructor.folder()) / "DATA";
  std::filesystem::create_directory(data);
  const std::filesystem::path help_file = data / "ABMAIN.H01";
  PtyTerminal t(instructor.Utility({"edit"}));

  ASSERT_TRUE(t.WaitForText(kBanner));
  t.Type("\r");  // ends the title screen
  ASSERT_TRUE(t.WaitForText("PAGE CHOICES", seconds(10)));
  EXPECT_TRUE(t.WaitForText("A: MAIN"));
  EXPECT_TRUE(t.WaitForText("B: CUST"));
  t.Type("a");
  ASSERT_TRUE(t.WaitForText("A:ABMAIN.H01"));
  EXPECT_TRUE(t.WaitForText("Esc = PAGE"));
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText("Do you wish to initialize"));
  EXPECT_TRUE(t.WaitForText("New file or file not found."));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Press `Esc' key for HELP"));
  // While the editor is open the Instructor stays out of the way.
  EXPECT_TRUE(Contains(instructor.Run({"status"}).output, "Instructor resident: disabled"));
  t.Type("Tip");
  ASSERT_TRUE(t.WaitForText("Tip file."));
  t.Type("\x1bx");  // Alt-X
  ASSERT_TRUE(t.WaitForText("COLOR ATTRIBUTES"));
  t.Type("y");
  // Saved, and the field menu of the same page is back.
  ASSERT_TRUE(t.WaitUntil([&] { return std::filesystem::exists(help_file); }));
  EXPECT_TRUE(t.WaitUntil([&] { return !t.ShowsText("COLOR ATTRIBUTES"); }));
  EXPECT_TRUE(t.WaitForText("A:ABMAIN.H01"));
  EXPECT_TRUE(Contains(instructor.Run({"status"}).output, "Instructor resident: enabled"));
  // The record on disk: sound, the typed line, the editor's window size.
  namespace records = vantorel::records;
  const std::optional<records::HelpTextRecord> saved = test::HelpFileOnDisk(help_file);
  ASSERT_TRUE(saved.has_value()) << "not one help text record: " << help_file;
  const records::HelpTextRecord& record = *saved;
  EXPECT_TRUE(records::IsSoundHelpTextRecord(record));
  EXPECT_EQ(record.Lines[0].View(), "Tip file.");
  EXPECT_EQ(record.WindowHeight, 12);
  EXPECT_EQ(record.WindowWidth, 62);
  EXPECT_EQ(record.LineCount, 1);

  ASSERT_NO_FATAL_FAILURE(LeaveHelpEditing(t));
  ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
  ExpectTerminalGivenBack(t);
}

}  // namespace
}  // namespace vantorel::test
