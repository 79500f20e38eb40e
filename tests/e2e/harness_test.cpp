// The pseudo-terminal harness itself, tried with ordinary programs, so that a
// failing end-to-end test points at the program under test and not at it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "support/pty_terminal.hpp"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;

PtyOptions Shell(std::string script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  return options;
}

// Runs the script to its end; the wait status is checked to be a clean exit.
void RunToEnd(PtyTerminal& term) {
  // An ASSERT leaves only this helper, so after a failure here the calling test still runs its own
  // screen checks.
  const auto status = term.WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running; output: " << term.Output();
  ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

TEST(PtyTerminalScreen, ShowsCharactersAndResolvedColoursCellForCell) {
  // The shell's printf decodes the octal bytes: 303 251 is é and 346 274 242 is 漢 in UTF-8. Y
  // mixes both colour forms, a direct foreground 1;2;3 and background 196 of the 256-colour
  // palette, which is 16 + 36 * 5, full red. The 0 before Z's attributes drops Y's colours.
  PtyTerminal term(
      Shell("printf '\\303\\251\\033[31mX\\033[38;2;1;2;3;48;5;196mY\\033[0;1;4;5;7mZ\\033[0m"
            "\\346\\274\\242w'"));
  RunToEnd(term);
  EXPECT_EQ(term.RowText(0), "éXYZ漢w");

  struct Expected {
    int col;
    std::u32string chars;
    bool fg_default;
    uint32_t fg_rgb;
    bool bg_default;
    uint32_t bg_rgb;
    bool styled;  // bold, underline, blink and reverse together
  };
  // The wide character fills columns 4 and 5, so the w after it lands in column 6. A 0 beside a
  // true default flag is only a filler and is not compared.
  const Expected cases[] = {
      {0, U"é", true, 0, true, 0, false},
      {1, U"X", false, 0xe00000, true, 0, false},  // libvterm's palette red
      {2, U"Y", false, 0x010203, false, 0xff0000, false},
      {3, U"Z", true, 0, true, 0, true},
      {4, U"漢", true, 0, true, 0, false},
      {5, U"", true, 0, true, 0, false},  // right half of the wide character
      {6, U"w", true, 0, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col));
    const auto cell = term.CellAt(0, c.col);
    EXPECT_EQ(cell.chars, c.chars);
    EXPECT_EQ(cell.fg_default, c.fg_default);
    if (!c.fg_default) {
      EXPECT_EQ(cell.fg_rgb, c.fg_rgb);
    }
    EXPECT_EQ(cell.bg_default, c.bg_default);
    if (!c.bg_default) {
      EXPECT_EQ(cell.bg_rgb, c.bg_rgb);
    }
    EXPECT_EQ(cell.bold, c.styled);
    EXPECT_EQ(cell.underline, c.styled);
    EXPECT_EQ(cell.blink, c.styled);
    EXPECT_EQ(cell.reverse, c.styled);
  }
}

TEST(PtyTerminalScreen, FollowsCursorPositionVisibilityAndShape) {
  PtyTerminal term(Shell("printf 'ab'; read x; printf '\\033[3;5H\\033[?25l\\033[4 q'; read x"));
  ASSERT_TRUE(term.WaitForText("ab"));
  auto cursor = term.CursorNow();
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.col, 2);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shape, 1);
  EXPECT_TRUE(cursor.blinking);

  term.Type("\r");
  ASSERT_TRUE(term.WaitUntil([&] { return !term.CursorNow().visible; }));
  cursor = term.CursorNow();
  // The sequence counts from 1 and these fields from 0: 3;5 becomes row 2, column 4. The move is
  // sent ahead of the hiding, so it is in place once the cursor is invisible.
  EXPECT_EQ(cursor.row, 2);
  EXPECT_EQ(cursor.col, 4);
  EXPECT_EQ(cursor.shape, 2);  // DECSCUSR 4: steady underline
  EXPECT_FALSE(cursor.blinking);
}

TEST(PtyTerminalScreen, EntersAndLeavesTheAlternateScreen) {
  PtyTerminal term(
      Shell("printf main; read x; printf '\\033[?1049halt'; read x; printf "
            "'\\033[?1049l'"));
  ASSERT_TRUE(term.WaitForText("main"));
  EXPECT_FALSE(term.AltScreen());
  term.Type("\r");
  ASSERT_TRUE(term.WaitForText("alt"));
  EXPECT_TRUE(term.AltScreen());
  EXPECT_EQ(term.RowText(0).find("main"), std::string::npos);
  term.Type("\r");
  // Leaving the alternate screen prints no text to wait for, so the end of the script marks it.
  RunToEnd(term);
  EXPECT_FALSE(term.AltScreen());
  EXPECT_EQ(term.RowText(0), "main");
}

TEST(PtyTerminalSession, ResizeReachesTheProgramAsSigwinch) {
  // A shell runs its trap only after the command in the foreground has ended, hence the short
  // sleeps. stty prints rows before columns, while Resize takes columns first, so 100, 30 shows as
  // 30 100.
  PtyTerminal term(Shell("trap 'stty size' WINCH; stty size; while :; do sleep 0.05; done"));
  ASSERT_TRUE(term.WaitForText("25 80"));
  term.Resize(100, 30);
  ASSERT_TRUE(term.WaitForText("30 100")) << term.Output();
  EXPECT_EQ(term.CellAt(29, 99).chars, U"");  // the emulator grew with it
}

TEST(PtyTerminalSession, ProgramGetsTheTerminalAsAFreshSessionWithACleanEnvironment) {
  // ${COLORTERM-none} gives none only when the variable is unset, not when it is empty. The shell
  // leads its session when the session id ps reports equals its own pid, $$. ls looks at the
  // shell's descriptors through that pid, not at its own.
  PtyOptions options = Shell(
      "echo \"[$TERM|${COLORTERM-none}|$LANG|$EXTRA]\"; tput cols; tput colors; pwd; "
      "test \"$(ps -o sid= -p $$)\" -eq $$ && echo leader; ls -m /proc/$$/fd");
  options.columns = 91;
  options.env = {{"EXTRA", "x y"}, {"LANG", "C"}};
  options.unset_env = {"COLORTERM"};
  options.working_directory = "/tmp";
  PtyTerminal term(std::move(options));
  RunToEnd(term);
  EXPECT_EQ(term.RowText(0), "[xterm-256color|none|C|x y]");
  EXPECT_EQ(term.RowText(1), "91");
  EXPECT_EQ(term.RowText(2), "256");
  EXPECT_EQ(term.RowText(3), "/tmp");
  EXPECT_EQ(term.RowText(4), "leader");
  EXPECT_EQ(term.RowText(5), "0, 1, 2");  // nothing of the harness leaked
}

TEST(PtyTerminalSession, ReportsHowTheProgramEnded) {
  struct Case {
    const char* name;
    const char* script;
    void (*act)(PtyTerminal&);
    bool exited;
    int code_or_signal;
  };
  // exec puts sleep in the place of the shell, so the signal ends the very process the harness
  // waits for. Ctrl-C is sent as byte 3, which the terminal itself turns into SIGINT.
  const Case cases[] = {
      {"exit code", "exit 3", [](PtyTerminal&) {}, true, 3},
      {"Ctrl-C typed", "exec sleep 20", [](PtyTerminal& t) { t.Type("\x03"); }, false, SIGINT},
      {"window closed", "exec sleep 20", [](PtyTerminal& t) { t.HangUp(); }, false, SIGHUP},
      {"signal sent", "exec sleep 20", [](PtyTerminal& t) { t.Signal(SIGTERM); }, false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term(Shell(c.script));
    c.act(term);
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value());
    if (c.exited) {
      ASSERT_TRUE(WIFEXITED(*status));
      EXPECT_EQ(WEXITSTATUS(*status), c.code_or_signal);
    } else {
      ASSERT_TRUE(WIFSIGNALED(*status));
      EXPECT_EQ(WTERMSIG(*status), c.code_or_signal);
    }
  }
}

TEST(PtyTerminalSession, KeepsTheModesAtStartAndSeesTheProgramChangeThem) {
  // grep -x keeps whole words only, so a switched-off -echo or the longer echoe does not match.
  // Raw mode comes last, as a change for the harness to see after the end.
  PtyTerminal term(
      Shell("stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo -e iutf8 | tr "
            "'\\n' ' '; stty raw -echo"));
  RunToEnd(term);
  EXPECT_EQ(term.RowText(0), "iutf8 icanon echo");  // what the program saw at its start

  const termios start = term.ModesAtStart();
  EXPECT_TRUE(start.c_lflag & ICANON);
  EXPECT_TRUE(start.c_lflag & ECHO);
  const termios now = term.ModesNow();  // the program has ended: no one restored them
  EXPECT_FALSE(now.c_lflag & ICANON);
  EXPECT_FALSE(now.c_lflag & ECHO);
  EXPECT_FALSE(now.c_oflag & OPOST);
}

TEST(PtyTerminalSession, MeasuresTheProgramsProcessorTime) {
  PtyTerminal term(Shell("while :; do :; done"));
  // The wait is on processor time, not on the clock, so a busy machine only makes it longer; 20 s
  // bounds it.
  ASSERT_TRUE(term.WaitUntil([&] { return term.ChildCpuSeconds() >= 0.2; }, 20s));
  const double while_running = term.ChildCpuSeconds();
  term.Signal(SIGKILL);
  ASSERT_TRUE(term.WaitExit().has_value());
  // The total has to outlive the process: it may not fall after the kill, and may grow only by
  // what the loop used before the signal reached it.
  EXPECT_GE(term.ChildCpuSeconds(), while_running);
  EXPECT_LT(term.ChildCpuSeconds(), while_running + 1.0);
}

TEST(PtyTerminalSession, RefusesAProgramThatCannotRun) {
  PtyOptions options;
  options.argv = {"/nonexistent/program"};
  EXPECT_THROW(PtyTerminal term(std::move(options)), std::runtime_error);
}

// The program reads the terminal's replies and shows them with ESC as "E".
constexpr const char* kQueryScript =
    "stty -icanon -echo; printf '\\033[?u\\033[c'; head -c %d | tr '\\033' E; echo; "
    "printf '\\033[>1u\\033[?u'; head -c %d | tr '\\033' E; echo; read x; "
    "printf '\\033[<u'; echo popped; read x";

// Each count is the number of bytes head waits for. With more than the reply has, the script
// blocks; with fewer, the rest of the reply is left for the next read.
std::string QueryScript(int first_reply_bytes, int second_reply_bytes) {
  char script[512];
  std::snprintf(script, sizeof script, kQueryScript, first_reply_bytes, second_reply_bytes);
  return script;
}

TEST(PtyTerminalKittyKeyboard, AnswersQueriesInOrderAndTracksPushAndPop) {
  // The first reply is ESC[?0u and ESC[?1;2c, 5 + 7 = 12 bytes; the second is ESC[?1u, 5 bytes.
  PtyOptions options = Shell(QueryScript(12, 5));
  options.kitty_keyboard = true;
  PtyTerminal term(std::move(options));
  ASSERT_TRUE(term.WaitForText("E[?0uE[?1;2c")) << term.Output();
  ASSERT_TRUE(term.WaitForText("E[?1u"));
  EXPECT_TRUE(term.KittyKeyboardPushed());
  term.Type("\n");
  ASSERT_TRUE(term.WaitForText("popped"));
  EXPECT_FALSE(term.KittyKeyboardPushed());
}

TEST(PtyTerminalKittyKeyboard, WithoutItOnlyTheEmulatorAnswers) {
  // Only the 7 bytes of ESC[?1;2c come back here, as the keyboard query gets no answer.
  PtyTerminal term(Shell(QueryScript(7, 7) + " # the second reply never comes"));
  ASSERT_TRUE(term.WaitForText("E[?1;2c")) << term.Output();
  EXPECT_FALSE(term.KittyKeyboardPushed());
}

TEST(KittyKeyboardTrackerTest, FollowsTheFlagStackAcrossSplitAndMixedSequences) {
  KittyKeyboardTracker tracker;
  int queries = 0;
  // Feed is true at the byte that completes a query, so the sum counts queries however the bytes
  // are split.
  auto feed = [&](std::string_view bytes) {
    for (char b : bytes) queries += tracker.Feed(b) ? 1 : 0;
  };
  feed("\x1b[>5u\x1b[?");  // a query split across two reads
  EXPECT_EQ(queries, 0);
  feed("u\x1b[?1u\x1b[u");  // "CSI ? 1 u" and "CSI u" are not queries
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(tracker.Reply(), "\x1b[?5u");
  // This pushes 1 over the 5, then sets in mode 2, which adds bits to the top entry: 1 | 2 = 3.
  // The pop after it brings back the 5 below.
  feed("\x1b[>1u\x1b[=2;2u");
  EXPECT_EQ(tracker.Flags(), 3u);
  feed("\x1b[<u");
  EXPECT_EQ(tracker.Flags(), 5u);
  EXPECT_TRUE(tracker.Pushed());
  // Popping nine entries from a shorter stack empties it and leaves the flags at 0.
  feed("\x1b[<9u");
  EXPECT_FALSE(tracker.Pushed());
  EXPECT_EQ(tracker.Reply(), "\x1b[?0u");
  feed("\x1b[\x1b[?u");  // ESC restarts a sequence
  EXPECT_EQ(queries, 2);
}

}  // namespace
}  // namespace vantorel::test
