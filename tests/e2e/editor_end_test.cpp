// VLU.EXE ended in every way while its help text editor holds the real
// Instructor disabled: the disable goes with the utility's connection, so
// trainees get their help back without a restart of the Instructor.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;

// The utility in its help text editor on a new help file of the first
// field, with the Instructor disabled for it.
void OpenTheEditor(PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForText(" Vantorel____Vantorel"));
  t.Type("\r");  // ends the title screen
  ASSERT_TRUE(t.WaitForText("PAGE CHOICES", 10s));
  t.Type("a");
  ASSERT_TRUE(t.WaitForText("A:ABMAIN.H01"));
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText("Do you wish to initialize"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Press `Esc' key for HELP"));
}

// The first line of `status` once it contains `state`, or the last one seen
// when the deadline passed first.
std::string WaitForState(const ResidentInstructorFixture& instructor, std::string_view state,
                         std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::string line;
  for (;;) {
    const std::string output = instructor.Run({"status"}).output;
    line = output.substr(0, output.find('\n'));
    if (Contains(line, state) || std::chrono::steady_clock::now() >= until) return line;
    poll(nullptr, 0, 20);
  }
}

struct WayToEnd {
  const char* name;
  std::function<void(PtyTerminal&)> end;
};

TEST(EditorEnd, TheInstructorIsEnabledAgainHoweverTheUtilityEndsInTheEditor) {
  const WayToEnd ways[] = {
      {"SIGKILL", [](PtyTerminal& t) { t.Signal(SIGKILL); }},
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }},
      {"SIGHUP", [](PtyTerminal& t) { t.Signal(SIGHUP); }},
      {"closed terminal", [](PtyTerminal& t) { t.HangUp(); }},
  };
  for (const WayToEnd& way : ways) {
    SCOPED_TRACE(way.name);
    const ResidentInstructorFixture instructor;
    std::filesystem::create_directory(std::filesystem::path(instructor.folder()) / "DATA");
    PtyTerminal t(instructor.Utility({"edit"}));
    OpenTheEditor(t);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Contains(instructor.Run({"status"}).output, "Instructor resident: disabled"));

    way.end(t);
    ASSERT_TRUE(t.WaitExit(10s).has_value()) << "the utility did not end";
    EXPECT_EQ(WaitForState(instructor, "enabled", 3s), "Instructor resident: enabled, unlocked");
    // And it stays so: a reload keeps the state it finds.
    EXPECT_EQ(instructor.Run({"reload"}).code, 0);
    EXPECT_TRUE(Contains(instructor.Run({"status"}).output, "Instructor resident: enabled"));
  }
}

// Two utilities edit at once: the Instructor stays disabled until the last
// of them has left its editor, whichever goes first and however.
TEST(EditorEnd, TheInstructorStaysDisabledWhileAnotherUtilityStillEdits) {
  const ResidentInstructorFixture instructor;
  std::filesystem::create_directory(std::filesystem::path(instructor.folder()) / "DATA");
  PtyTerminal first(instructor.Utility({"edit"}));
  OpenTheEditor(first);
  if (HasFatalFailure()) return;
  PtyTerminal second(instructor.Utility({"edit"}));
  OpenTheEditor(second);
  if (HasFatalFailure()) return;

  first.Signal(SIGKILL);
  ASSERT_TRUE(first.WaitExit(10s).has_value());
  // Time for the Instructor to see the connection close, had it let the
  // disable go with it.
  EXPECT_EQ(WaitForState(instructor, "enabled", 500ms), "Instructor resident: disabled, unlocked");

  second.Type("\x1bx");  // Alt-X ends the editing, the colours are kept
  ASSERT_TRUE(second.WaitForText("COLOR ATTRIBUTES"));
  second.Type("y");
  ASSERT_TRUE(second.WaitUntil([&] { return !second.ShowsText("COLOR ATTRIBUTES"); }));
  EXPECT_EQ(WaitForState(instructor, "enabled", 3s), "Instructor resident: enabled, unlocked");
}

}  // namespace
}  // namespace vantorel::test
