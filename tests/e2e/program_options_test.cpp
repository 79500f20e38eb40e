// The programs' own options, read before anything else: help and version on
// standard output with exit status 0, and a word a program does not take
// named on standard error with exit status 2. VLU.EXE answers only --help
// and --version alone, and leaves every other command line to the utility.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/version.hpp"
#include "e2e_paths.hpp"
#include "program_run.hpp"
#include "resident_instructor.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

std::string VersionLine(const std::string& program) {
  return program + " (" + std::string(base::kPackageName) + ") " + std::string(base::kVersion) +
         "\n";
}

class ProgramOptions : public testing::Test {
 protected:
  VliRun Run(const std::string& program, const std::vector<std::string>& args) {
    return RunProgram(BinPath(program), args, runtime_);
  }
  // A runtime folder of its own that no Instructor is in: a command the
  // options let through would find none, and start none elsewhere.
  TempFolder folder_{"program-options"};
  std::string runtime_ = folder_ / "run";
  std::string schema_ = folder_ / "app.sch";
};

TEST_F(ProgramOptions, HelpAndVersionGoToStandardOutputWithStatus0) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* starts;  // the first words of the answer; null for the version line
  };
  const Case cases[] = {
      {"VLI.EXE", {"--help"}, "usage: VLI.EXE start [--foreground] SCHEMA\n"},
      {"VLI.EXE", {"-h"}, "usage: VLI.EXE start [--foreground] SCHEMA\n"},
      {"VLI.EXE", {"start", "--help"}, "usage: VLI.EXE start [--foreground] SCHEMA\n"},
      {"VLI.EXE", {"status", "-h"}, "usage: VLI.EXE start [--foreground] SCHEMA\n"},
      {"VLI.EXE", {"--version"}, nullptr},
      // Standard input and output are pipes here: the utility itself would
      // refuse to run, so these answers come before the terminal is asked for.
      {"VLU.EXE", {"--help"}, "usage: VLU.EXE [EDIT | PAGE | RAM | MODIFY]\n"},
      {"VLU.EXE", {"--version"}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string shown = std::string(c.program) + " " + c.args[0];
    const VliRun run = Run(c.program, c.args);
    EXPECT_EQ(run.exit, 0) << shown << ": " << run.err;
    EXPECT_EQ(run.err, "") << shown;
    if (c.starts == nullptr) {
      EXPECT_EQ(run.out, VersionLine(c.program)) << shown;
    } else {
      EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << shown << ": " << run.out;
      EXPECT_TRUE(Contains(run.out, "--version")) << shown << ": " << run.out;
    }
  }
}

TEST_F(ProgramOptions, AWordTheInstructorDoesNotTakeIsNamedWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* named;  // what the first line of standard error must hold
  };
  const Case cases[] = {
      {{"frob"}, "unknown command 'frob'"},
      {{"--frob"}, "unknown option '--frob'"},
      {{"-x", "status"}, "unknown option '-x'"},
      {{"--version=2"}, "unknown option '--version=2'"},
      {{"start", "--frob", "app.sch"}, "unknown option '--frob' for start"},
      {{"stop", "--foreground"}, "unknown option '--foreground' for stop"},
      {{"stop", "now"}, "unexpected 'now' after stop"},
      {{"start", "a.sch", "b.sch"}, "unexpected 'b.sch' after start"},
      {{"start"}, "start needs a SCHEMA file"},
      {{"run", "app.sch", "cat"}, "'cat' where run wants -- before its COMMAND"},
      {{"run", "app.sch", "--"}, "run needs a COMMAND after --"},
      {{}, "no command given"},
  };
  for (const Case& c : cases) {
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    const VliRun run = Run("VLI.EXE", c.args);
    EXPECT_EQ(run.exit, 2) << shown << ": " << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err.rfind(std::string("VLI.EXE: ") + c.named + "\n", 0), 0u)
        << shown << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, "VLI.EXE --help")) << shown << ": " << run.err;
  }
  // Nothing was made resident by any of them.
  EXPECT_FALSE(std::filesystem::exists(runtime_));
}

// With another word beside it, --help or --version is the utility's
// parameter like any other: two of them show its usage line, and it ends
// with status 0 as on every path.
TEST(UtilityOptions, HelpOrVersionBesideAnotherWordReachesTheUtility) {
  const ResidentInstructorFixture instructor;
  for (const char* option : {"--help", "--version"}) {
    PtyTerminal t(instructor.Utility({option, "PAGE"}));
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 0)) << option;
    EXPECT_EQ(t.RowText(0), "Example use: >VLU PAGE") << option;
    EXPECT_FALSE(Contains(t.Output(), "usage: VLU.EXE")) << option;
    ExpectTerminalGivenBack(t);
  }
}

}  // namespace
}  // namespace vantorel::test
