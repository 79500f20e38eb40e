// VLU.EXE without a command word in a terminal beside the real Instructor:
// the title screen, the utilities menu over it, and the way out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

using std::chrono::seconds;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

TEST(UtilitiesMenuInTerminal, TheMenuFollowsTheTitleAndEscWithYGivesTheTerminalBack) {
  const ResidentInstructorFixture instructor;
  PtyOptions options = instructor.Utility();
  options = AfterAShellLine(options);
  PtyTerminal t(options);

  ASSERT_TRUE(t.WaitForText(kBanner));
  t.Type("\r");  // ends the title screen
  // The menu at row 11, column 28 (0-based 10 and 27), over the title screen.
  ASSERT_TRUE(t.WaitForText("UTILITIES MENU", seconds(10)));
  EXPECT_EQ(t.RowText(10).find("\u2552\u2550\u2550\u2550 UTILITIES MENU \u2550"), 27u);
  EXPECT_EQ(t.RowText(11).find("\u2502Page view screens     \u2502"), 27u);
  EXPECT_EQ(t.RowText(12).find("\u2502Edit help files.      \u2502"), 27u);
  EXPECT_EQ(t.RowText(13).find("\u2502RAM storage then exit.\u2502"), 27u);
  EXPECT_EQ(t.RowText(14).find("\u2558\u2550 Esc = HELP \u2550"), 27u);
  EXPECT_EQ(t.RowText(0).find(kBanner), 5u);
  // Green on black for the highlighted first item, black on green for the
  // others, the frame blue on cyan.
  EXPECT_EQ(Shown(t.CellAt(11, 28)).fg, kPcPalette[2]);
  EXPECT_EQ(Shown(t.CellAt(11, 28)).bg, kPcPalette[0]);
  EXPECT_EQ(Shown(t.CellAt(12, 28)).fg, kPcPalette[0]);
  EXPECT_EQ(Shown(t.CellAt(12, 28)).bg, kPcPalette[2]);
  EXPECT_EQ(Shown(t.CellAt(10, 27)).fg, kPcPalette[1]);
  EXPECT_EQ(Shown(t.CellAt(10, 27)).bg, kPcPalette[3]);

  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Are you finished with session, Y/N?"));
  EXPECT_TRUE(t.WaitForText("Use arrow keys to highlight the selection."));
  EXPECT_TRUE(t.WaitForText("Press ENTER to activate selection."));
  t.Type("n");
  // The menu was closed while the question was asked; it comes back.
  ASSERT_TRUE(t.WaitForText("UTILITIES MENU"));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Are you finished with session, Y/N?"));
  t.Type("y");

  ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
  ExpectTerminalAsBefore(t);
}

}  // namespace
}  // namespace vantorel::test
