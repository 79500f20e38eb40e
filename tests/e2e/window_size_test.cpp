// VLU.EXE in a terminal smaller than the machine's screen: it asks the
// terminal to grow, and refuses with a hint where the terminal does not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

// Starts programs in a terminal that is too small, or larger than needed, and follows what becomes
// of its size. The terminal can be set to obey size requests or ignore them, and it records them,
// so a test compares both the requests made and the size left at the end. The first tests cover a
// terminal that grows and must get its old size back after a normal end, a signal or a crash. The
// others cover a size changed by the user meanwhile, a terminal that stays small and one that is
// already large enough.
constexpr std::string_view kRefusal = "Screen must be at least 80x25.";
// The text names the terminal's actual size, so it matches only in tests that run at 80 columns
// and 24 rows.
constexpr std::string_view kHint =
    "VLU.EXE: this terminal is 80x24 and the utility needs at least 80x25; make the window "
    "larger (in the terminal's settings, or with `resize -s 25 80`) and start it again.";
// Leaves the alternate screen; what is written after it lands on the shell's screen.
constexpr std::string_view kExitAlternate = "\x1b[?1049l";

// Runs the same start twice, with 0 standing for an ordinary end and SIGTERM for a killed one.
// Both must ask for 80x25 and then for 80x24 again.
TEST(WindowSize, AFollowingTerminalShowsTheUtilityAt80x25AndGetsItsOldSizeBack) {
  const ResidentInstructorFixture instructor;
  for (const int sig : {0, SIGTERM}) {
    SCOPED_TRACE(sig == 0 ? "the program's end" : "SIGTERM");
    PtyOptions options = instructor.Utility({"PAGE"});
    options.rows = 24;
    options.follow_size_requests = true;
    PtyTerminal t(options);
    // The title screen's bottom line is row 25, which an 80 x 24 screen lacks.
    ASSERT_TRUE(
        t.WaitUntil([&] { return t.Size().rows == 25 && t.RowText(24).find("V1.1") == 73; }));
    EXPECT_EQ(t.Size(), (PtySize{80, 25}));
    std::optional<int> status;
    if (sig == 0) {
      // The title screen gives way to this box, which waits for a key, so the program's own end
      // can be reached from here.
      ASSERT_TRUE(t.WaitForText("Error, unable to located page.", std::chrono::seconds(15)));
      status = PressKeyUntilExit(t);
      EXPECT_TRUE(ExitedWith(status, 0));
    } else {
      t.Signal(sig);
      status = t.WaitExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
    }
    // Exactly two requests, in this order: growing at the start, then the old size. A repeated
    // request would fail the comparison even though the final size were right.
    EXPECT_EQ(t.SizeRequests(), (std::vector<PtySize>{{80, 25}, {80, 24}}));
    EXPECT_EQ(t.Size(), (PtySize{80, 24}));
    EXPECT_FALSE(Contains(t.Output(), kRefusal));
    EXPECT_FALSE(Contains(t.Output(), kHint));
    ExpectTerminalGivenBack(t);
  }
}

// A crash cannot wait for the program's own end: the size is given back
// from the signal handler's restore.
TEST(WindowSize, ACrashGivesTheOldSizeBackToo) {
  PtyOptions options = ProgramOptions("terminal_probe", {"crash"});
  options.rows = 24;
  options.follow_size_requests = true;
  PtyTerminal t(options);
  // The character at this cell shows that the probe has drawn its screen, so the request to grow
  // has been made by now and the crash comes after it.
  ASSERT_TRUE(t.WaitUntil([&] { return ShownChar(t.CellAt(0, 1)) == U'\u263A'; }));
  EXPECT_EQ(t.Size(), (PtySize{80, 25}));
  t.Type("x");
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
  EXPECT_EQ(t.SizeRequests(), (std::vector<PtySize>{{80, 25}, {80, 24}}));
  EXPECT_EQ(t.Size(), (PtySize{80, 24}));
  ExpectTerminalGivenBack(t);
}

// The old size is restored only while the terminal still has the size that was asked for. Here it
// went from 24 rows to 25 and then to 100x30 by hand, so no second request may follow.
TEST(WindowSize, ASizeTheUserChoseAfterOursIsKept) {
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  options.rows = 24;
  options.follow_size_requests = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShownChar(t.CellAt(0, 1)) == U'\u263A'; }));
  t.Resize(100, 30);
  // Gives the probe time to finish what the resize sets off before Esc ends it.
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));
  t.Type("\x1b");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  EXPECT_EQ(t.SizeRequests(), (std::vector<PtySize>{{80, 25}}));
  EXPECT_EQ(t.Size(), (PtySize{100, 30}));
}

// Runs without an Instructor and with one parameter too many: the size is refused before either
// matters. A request that was ignored is not followed by one for the old size.
TEST(WindowSize, WhereTheTerminalStaysSmallTheRefusalIsFollowedByTheHint) {
  struct Case {
    const char* name;
    bool follows;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<PtySize> requests;
  };
  const Case cases[] = {
      {"a terminal that ignores the request", false, {}, {{80, 25}}},
      // A multiplexer's pane is not asked at all, though its terminal would follow.
      {"inside tmux", true, {{"TMUX", "/tmp/tmux-1000/default,1,0"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options = ProgramOptions("VLU.EXE", {"PAGE", "X"});
    options.rows = 24;
    options.follow_size_requests = c.follows;
    options.env = c.env;
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitForText("Press any key to continue"));
    EXPECT_TRUE(t.ShowsText(kRefusal));
    ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
    EXPECT_EQ(t.SizeRequests(), c.requests);
    EXPECT_EQ(t.Size(), (PtySize{80, 24}));
    // One line, on the shell's screen once the utility's is gone.
    const size_t hint = t.Output().find(kHint);
    ASSERT_NE(hint, std::string::npos);
    // If the sequence were missing, rfind would return npos, the largest size_t, and this would
    // fail too. It therefore proves both that the screen was left and that the hint came later.
    EXPECT_GT(hint, t.Output().rfind(kExitAlternate));
    // The first line feed after the hint's start must come right behind its text and the carriage
    // return, so the hint is not broken into lines.
    EXPECT_EQ(t.Output().find('\n', hint), hint + kHint.size() + 1);  // after the pty's \r
    ExpectTerminalGivenBack(t);
  }
}

// More columns than the 80 needed are no reason to ask: the utility goes on to its parameter check
// and prints the usage line.
TEST(WindowSize, ATerminalOfTheScreensSizeIsNotAsked) {
  const ResidentInstructorFixture instructor;
  PtyOptions options = instructor.Utility({"PAGE", "X"});
  options.columns = 100;
  options.follow_size_requests = true;
  PtyTerminal t(options);
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  EXPECT_EQ(t.RowText(0), "Example use: >VLU PAGE");
  EXPECT_TRUE(t.SizeRequests().empty());
  EXPECT_FALSE(Contains(t.Output(), kHint));
}

}  // namespace
}  // namespace vantorel::test
