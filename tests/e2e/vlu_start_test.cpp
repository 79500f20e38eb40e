// VLU.EXE in a terminal: what it does before any command.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "e2e_paths.hpp"

namespace vlu_test {
namespace {

int ExitCode(PtyTerminal& t) {
  const std::optional<int> status = t.WaitExit();
  if (!status || !WIFEXITED(*status)) return -1;
  return WEXITSTATUS(*status);
}

TEST(VluStart, TwoParametersLeaveTheUsageLineOnTheScreenAfterTheEnd) {
  PtyTerminal t(ProgramOptions("VLU.EXE", {"PAGE", "X"}));
  EXPECT_EQ(ExitCode(t), 0);
  EXPECT_EQ(t.RowText(0), "Example use: >VLU PAGE");
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.CursorNow().visible);
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
}

TEST(VluStart, ATerminalOf79ColumnsEndsAtTheScreenCheck) {
  PtyOptions options = ProgramOptions("VLU.EXE", {"PAGE", "X"});
  options.columns = 79;
  PtyTerminal t(options);
  EXPECT_EQ(ExitCode(t), 0);
  // The program saw a screen too small and ended before the parameter check.
  EXPECT_EQ(t.Output().find("Example use"), std::string::npos);
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
  EXPECT_FALSE(t.AltScreen());
}

TEST(VluStart, OneCommandWordEndsCleanlyWithExitCode0) {
  for (const char* word : {"page", "NOSUCHWORD"}) {
    PtyTerminal t(ProgramOptions("VLU.EXE", {word}));
    EXPECT_EQ(ExitCode(t), 0) << word;
    EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart())) << word;
  }
}

}  // namespace
}  // namespace vlu_test
