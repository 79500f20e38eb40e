// Every way out of a program gives the terminal back as it was; refusals
// happen before anything is drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "probe/probe_pattern.hpp"

namespace vantorel::test {
namespace {

// The escape sequence that switches an xterm-style terminal to its alternate screen. The refusal
// tests search the output for it: if it is absent, the program stopped before it took over the
// screen.
constexpr std::string_view kEnterAlternate = "\x1b[?1049h";

// Looks at one cell of the top row, so true means that drawing has begun, not that the whole frame
// has arrived.
bool ShowsProbeScreen(const PtyTerminal& t) {
  return ShownChar(t.CellAt(0, 1)) == U'\u263A';
}

// The terminal given back, its keyboard protocol too.
void ExpectTerminalAndKeyboardGivenBack(const PtyTerminal& t) {
  ExpectTerminalGivenBack(t);
  EXPECT_FALSE(t.KittyKeyboardPushed());
}

// `sig` both picks how the probe is ended and gives the expected result: 0 types Esc and expects
// exit status 0, SIGABRT lets the probe crash itself on a key, and other values are sent from
// outside.
struct Ending {
  const char* name;
  int sig;  // 0: the program's own end (Esc)
  // Whether the emulated terminal offers the kitty keyboard protocol; it also decides which bytes
  // stand for Esc.
  bool kitty;
};

TEST(TerminalEnd, NormalEndSignalsAndCrashGiveTheTerminalBack) {
  const std::vector<Ending> endings = {
      {"normal end", 0, false},  {"normal end, kitty", 0, true}, {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false}, {"SIGINT", SIGINT, true},       {"crash", SIGABRT, false},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    PtyOptions options = ProgramOptions("terminal_probe", {e.sig == SIGABRT ? "crash" : "screen"});
    options.kitty_keyboard = e.kitty;
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
    // The probe must have changed the terminal modes by now; otherwise the comparison after the
    // exit would also pass for a program that never touched them.
    ASSERT_NE(SameModes(t.ModesNow(), t.ModesAtStart()), true);
    if (e.sig == 0) {
      // Under the kitty protocol Esc arrives as a full sequence with key code 27, otherwise as the
      // single byte 1Bh.
      t.Type(e.kitty ? "\x1b[27u" : "\x1b");
    } else if (e.sig == SIGABRT) {
      t.Type("x");
    } else {
      t.Signal(e.sig);
    }
    const std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    if (e.sig == 0) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    } else {
      // The wait status must show a real death by signal. A handler that cleaned up and then
      // called exit(143) for SIGTERM would fail here, because a parent process could not tell that
      // the signal ended it.
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == e.sig) << *status;
    }
    ExpectTerminalAndKeyboardGivenBack(t);
  }
}

// Every signal whose default action ends the process (all but SIGKILL,
// which cannot be caught), sent from outside while the program waits for a
// key: the terminal is given back first and the program still dies of that
// signal, core-dumping ones included.
std::vector<int> SignalsThatEndByDefault() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};
  // The C library may settle the bounds of the real-time signals at run time, so they are added by
  // a loop and not listed.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

std::string SignalName(const testing::TestParamInfo<int>& info) {
  // Real-time signals are named by their offset, so SIGRTMIN + 3 becomes "RTMIN_plus_3". The
  // underscores matter, since GoogleTest accepts only letters, digits and underscores in a
  // parameter name, and each name must be unique.
  if (info.param >= SIGRTMIN) return "RTMIN_plus_" + std::to_string(info.param - SIGRTMIN);
  const char* abbreviation = sigabbrev_np(info.param);
  // sigabbrev_np gives "TERM" for SIGTERM and null for a signal it does not know; the number then
  // serves as the name.
  return abbreviation != nullptr ? abbreviation : std::to_string(info.param);
}

class TerminalEndBySignal : public testing::TestWithParam<int> {};

TEST_P(TerminalEndBySignal, GivesTheTerminalBackAndDiesOfThatSignal) {
  const int sig = GetParam();
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  // With the protocol on, the probe has one more terminal state to undo before it dies.
  options.kitty_keyboard = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  // The protocol is pushed once the terminal's answer comes, which the
  // first frame does not wait for.
  ASSERT_TRUE(t.WaitUntil([&] { return t.KittyKeyboardPushed(); }));
  ASSERT_FALSE(SameModes(t.ModesNow(), t.ModesAtStart()));
  t.Signal(sig);
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
  ExpectTerminalAndKeyboardGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(EverySignalThatEndsByDefault, TerminalEndBySignal,
                         testing::ValuesIn(SignalsThatEndByDefault()), SignalName);

TEST(TerminalEnd, SignalsTheProgramWasStartedWithIgnoredStayIgnored) {
  PtyOptions options;
  // An ignored signal stays ignored across exec, which is what `trap ''` relies on here. The exec
  // also keeps the process id, so the signals sent below reach the probe and not a shell in front
  // of it.
  options.argv = {"/bin/sh", "-c",
                  "trap '' USR1 ALRM PIPE QUIT; exec " + BinPath("terminal_probe") + " screen"};
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  for (int sig : {SIGUSR1, SIGALRM, SIGPIPE, SIGQUIT}) t.Signal(sig);
  // Esc comes after the four signals, so exit status 0 shows that the probe outlived them and
  // ended in its normal way.
  t.Type("\x1b");
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  ExpectTerminalAndKeyboardGivenBack(t);
}

TEST(TerminalEnd, CtrlCIsAKeyAndNotABreak) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"keys", "1"}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  // Byte 03h would raise SIGINT if the terminal driver still handled it. The probe shows 2E03
  // instead: scan code 2Eh of the C key, then character 03h.
  t.Type("\x03");
  EXPECT_TRUE(t.WaitForText("2E03"));
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(TerminalEnd, WhatTheProgramLeavesOnTheScreenStaysInTheTerminal) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"leave"}));
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(t.RowText(0), "left on the screen");
  ExpectTerminalAndKeyboardGivenBack(t);
}

struct Refusal {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
  // Matched as a substring of the output, so it may stop early, as the profile message does after
  // "vga, ".
  const char* message;
};

TEST(TerminalEnd, RefusedTerminalsAndSettingsGiveOneLineAndStatus1BeforeDrawing) {
  const std::vector<Refusal> refusals = {
      {"dumb terminal",
       {{"TERM", "dumb"}},
       "VLU.EXE: the terminal type 'dumb' cannot place the cursor"},
      {"unknown terminal",
       {{"TERM", "no-such-terminal"}},
       "VLU.EXE: the terminal type 'no-such-terminal' is not known"},
      {"unknown profile",
       {{"VANTOREL_VIDEO", "hercules"}},
       "VLU.EXE: unknown video profile 'hercules' in VANTOREL_VIDEO; the known profiles are vga, "},
      {"key release wait out of range",
       {{"VANTOREL_KEY_RELEASE_MS", "20"}},
       "VLU.EXE: the time '20' in VANTOREL_KEY_RELEASE_MS is no number of milliseconds from 100 "
       "to 10000"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    PtyOptions options = ProgramOptions("VLU.EXE");
    options.env = r.env;
    PtyTerminal t(options);
    const std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_NE(t.Output().find(r.message), std::string::npos) << t.Output();
    EXPECT_EQ(t.Output().find(kEnterAlternate), std::string::npos);
    EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
  }
}

TEST(TerminalEnd, StandardInputThatIsNotATerminalIsRefused) {
  PtyOptions options;
  // The shell runs the program without exec so that it can print the exit status afterwards. Only
  // standard input is redirected; the message still goes to the terminal, where the test reads it.
  options.argv = {"/bin/sh", "-c", BinPath("VLU.EXE") + " </dev/null; echo \"status $?\""};
  PtyTerminal t(options);
  // This status belongs to the shell, so only its arrival is checked; the program's own status is
  // read from the echoed text.
  ASSERT_TRUE(t.WaitExit().has_value());
  EXPECT_NE(t.Output().find("VLU.EXE: standard input and output must be a terminal"),
            std::string::npos)
      << t.Output();
  EXPECT_NE(t.Output().find("status 1"), std::string::npos);
  EXPECT_EQ(t.Output().find(kEnterAlternate), std::string::npos);
}

}  // namespace
}  // namespace vantorel::test
