// VLU.EXE in a terminal beside the real Instructor: the title screen, the
// refusal of an unknown word, and the command line as DOS counts it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

// A box of the title animation (0-based): the top-left corner of its
// double-lined top, and the product name in the cells after its left side
// on the row below.
bool ShowsATitleBox(const PtyTerminal& t) {
  const std::u32string name = U"Vantorel";
  for (int row = 2; row <= 18; ++row) {
    for (int col = 2; col <= 66; ++col) {
      if (ShownChar(t.CellAt(row, col)) != U'\u2552') continue;
      bool named = true;
      for (size_t k = 0; k < name.size() && named; ++k) {
        named = ShownChar(t.CellAt(row + 1, col + 1 + static_cast<int>(k))) == name[k];
      }
      if (named) return true;
    }
  }
  return false;
}

TEST(TitleScreenInTerminal, OneArgumentWithABlankIsTwoParametersAndGetsOnlyTheUsageLine) {
  const ResidentInstructorFixture instructor;
  PtyTerminal t(instructor.Utility({"PAGE X"}));
  ASSERT_TRUE(ExitedWith(t.WaitExit(std::chrono::seconds(10)), 0));
  EXPECT_EQ(t.RowText(0), "Example use: >VLU PAGE");
  for (int row = 1; row < 25; ++row) EXPECT_EQ(t.RowText(row), "") << row;
  // Ended before the title screen.
  EXPECT_EQ(t.Output().find("Vantorel"), std::string::npos);
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
}

TEST(TitleScreenInTerminal, AnUnknownWordShowsTheTitleAndItsMessageAndAfterThreeSecondsTheShell) {
  const ResidentInstructorFixture instructor;
  PtyOptions options = instructor.Utility();
  options = AfterAShellLine(options, "pag");
  PtyTerminal t(options);

  ASSERT_TRUE(t.WaitForText(kBanner));
  EXPECT_TRUE(t.AltScreen());
  // The bottom bar: the product line centred, the version near the corner.
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(24).find("V1.1") == 73; }));
  EXPECT_EQ(t.RowText(24).find(" Vantorel Training and Help Utility "), 22u);
  EXPECT_EQ(Shown(t.CellAt(0, 0)).bg, kPcPalette[7]);
  EXPECT_EQ(Shown(t.CellAt(0, 6)).fg, kPcPalette[0]);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsATitleBox(t); }));

  // The message on the title screen after the boxes and the wipe (4.4 s).
  const std::string message = "Unrecognized VLU command `PAG'.";
  ASSERT_TRUE(t.WaitForText(message, std::chrono::seconds(15)));
  const Clock::time_point shown = Clock::now();
  EXPECT_EQ(t.RowText(16).find(message), 1u);
  EXPECT_EQ(Shown(t.CellAt(16, 1)).fg, kPcPalette[15]);
  EXPECT_EQ(Shown(t.CellAt(16, 1)).bg, kPcPalette[1]);
  EXPECT_EQ(t.RowText(0).find(kBanner), 5u);

  const std::optional<int> status = t.WaitExit(std::chrono::seconds(15));
  const auto pause = std::chrono::duration_cast<milliseconds>(Clock::now() - shown);
  ASSERT_TRUE(ExitedWith(status, 0));
  // A beep and 57 ticks (3.1 s) stand between the message and the end.
  EXPECT_GE(pause.count(), 2800);
  EXPECT_LE(pause.count(), 6000);
  ExpectTerminalAsBefore(t);
}

}  // namespace
}  // namespace vantorel::test
