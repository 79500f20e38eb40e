// VLU.EXE in a terminal: what it does before any command.
#include <gtest/gtest.h>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

TEST(VluStart, TwoParametersLeaveTheUsageLineOnTheScreenAfterTheEnd) {
  const ResidentInstructorFixture instructor;
  PtyTerminal t(instructor.Utility({"PAGE", "X"}));
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  EXPECT_EQ(t.RowText(0), "Example use: >VLU PAGE");
  ExpectTerminalGivenBack(t);
}

TEST(VluStart, ATerminalOf79ColumnsShowsTheScreenRefusalAndEndsAfterAKey) {
  PtyOptions options = ProgramOptions("VLU.EXE", {"PAGE", "X"});
  options.columns = 79;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitForText("Press any key to continue"));
  // The framed box at the prompt row (row 10), centred in 79 columns: the
  // product line, the refusal and the prompt with its blinking underscore.
  const MessageBoxOnScreen box = FindMessageBox(t, 25, 79);
  ASSERT_EQ(box.top, 9);
  EXPECT_EQ(box.left, 20);
  EXPECT_NE(t.RowText(10).find("Vantorel"), std::string::npos);
  EXPECT_NE(t.RowText(11).find("Screen must be at least 80x25."), std::string::npos);
  EXPECT_NE(t.RowText(12).find("Press any key to continue_"), std::string::npos);
  EXPECT_EQ(ShownChar(t.CellAt(13, box.left)), U'\u2558');
  // Delivered colours: black on magenta inside, yellow on blue for the frame.
  EXPECT_EQ(Shown(t.CellAt(11, box.left + 1)).fg, kPcPalette[0]);
  EXPECT_EQ(Shown(t.CellAt(11, box.left + 1)).bg, kPcPalette[5]);
  EXPECT_EQ(Shown(t.CellAt(9, box.left)).fg, kPcPalette[14]);
  EXPECT_EQ(Shown(t.CellAt(9, box.left)).bg, kPcPalette[1]);

  ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
  // Refused before the parameter check: no usage line.
  EXPECT_EQ(t.Output().find("Example use"), std::string::npos);
  ExpectTerminalGivenBack(t);
}

TEST(VluStart, OneCommandWordEndsCleanlyWithExitCode0) {
  const ResidentInstructorFixture instructor;
  struct Case {
    const char* word;
    // The box that waits for a key before the end, if one does.
    const char* box;
  };
  // The title screen (4.4 s); then PAGE finds no screen file of the
  // schema's pages and says so, and the unknown word shows its message (3.1 s).
  const Case cases[] = {{"page", "Error, unable to located page."}, {"NOSUCHWORD", nullptr}};
  for (const auto& [word, box] : cases) {
    PtyTerminal t(instructor.Utility({word}));
    std::optional<int> status;
    if (box != nullptr) {
      ASSERT_TRUE(t.WaitForText(box, std::chrono::seconds(15))) << word;
      status = PressKeyUntilExit(t);
    } else {
      status = t.WaitExit(std::chrono::seconds(20));
    }
    ASSERT_TRUE(ExitedWith(status, 0)) << word;
    EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart())) << word;
  }
}

}  // namespace
}  // namespace vantorel::test
