// A program that ends in the middle of a save, by its own end or by the
// world outside: the run unwinds to its end, the exit chain runs, and the
// save is dropped before the run returns (a front-end may end the process
// at once after it), so no temporary file outlives it and the old file
// stays whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/unfinished_saves.hpp"
#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::HostNamesIn;
using test::ReadHostFile;
using test::WriteHostFile;

struct EndCase {
  const char* name;
  std::function<void(DosFixture&)> end;  // called between two writes of the save
  int code;
  int signal;
};

TEST(ProgramEnd, AnEndInTheMiddleOfASaveDropsItBeforeTheRunReturns) {
  const std::vector<EndCase> cases = {
      {"the program's own end", [](DosFixture& f) { f.runtime().Exit(3); }, 3, 0},
      {"SIGTERM from outside", [](DosFixture& f) { f.pc.clock().EndAtNextPoll(SIGTERM); }, 0,
       SIGTERM},
      {"the terminal gone", [](DosFixture& f) { f.pc.clock().EndAtNextPoll(SIGHUP); }, 0, SIGHUP},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    DosFixture f;
    WriteHostFile(f.folder.path() + "/SAVED.DAT", "the old contents");
    bool exit_chain_ran = false;
    bool past_the_end = false;
    const ProgramEnd end = f.runtime().Run([&] {
      f.runtime().exit_proc() = [&] { exit_chain_ran = true; };
      const Registers created = f.Create("SAVED.DAT");
      ASSERT_FALSE(created.carry());
      ASSERT_FALSE(f.Write(created.ax, "the first half, ").carry());
      c.end(f);
      f.Write(created.ax, "and the second half");  // the service point where the end comes
      f.Close(created.ax);
      past_the_end = true;
    });
    EXPECT_FALSE(past_the_end);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.signal, c.signal);
    EXPECT_TRUE(exit_chain_ran);
    // The run has returned; the machine and its DOS are still there.
    EXPECT_EQ(HostNamesIn(f.folder.path()), std::vector<std::string>{"SAVED.DAT"});
    EXPECT_EQ(ReadHostFile(f.folder.path() + "/SAVED.DAT"), "the old contents");
  }
}

// An end that cannot wait for the program to unwind (a crash) removes the
// temporary files of the saves under way, and nothing of a save that was
// closed.
TEST(ProgramEnd, ACrashTimeEndRemovesOnlyTheTemporaryFilesOfUnfinishedSaves) {
  DosFixture f;
  WriteHostFile(f.folder.path() + "/OPEN.DAT", "old open");
  const Registers open_save = f.Create("OPEN.DAT");
  ASSERT_FALSE(f.Write(open_save.ax, "half written").carry());
  const Registers done_save = f.Create("DONE.DAT");
  ASSERT_FALSE(f.Write(done_save.ax, "whole").carry());
  ASSERT_FALSE(f.Close(done_save.ax).carry());
  ASSERT_EQ(HostNamesIn(f.folder.path()).size(), 3u);  // DONE.DAT, OPEN.DAT and one temporary

  unfinished_saves::RemoveAll();

  EXPECT_EQ(HostNamesIn(f.folder.path()), (std::vector<std::string>{"DONE.DAT", "OPEN.DAT"}));
  EXPECT_EQ(ReadHostFile(f.folder.path() + "/OPEN.DAT"), "old open");
  EXPECT_EQ(ReadHostFile(f.folder.path() + "/DONE.DAT"), "whole");
  // The handle still closes; its save is gone and the old file stays.
  f.Close(open_save.ax);
  EXPECT_EQ(ReadHostFile(f.folder.path() + "/OPEN.DAT"), "old open");
}

}  // namespace
}  // namespace vantorel::vpc
