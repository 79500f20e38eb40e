// Holds of DOS files (INT 21h E0h): one holder at a time across machines and
// processes, and a save over a held entry only while it names the held file
// as it was read.
#include "platform/dos/dos_holds.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/runtime_files.hpp"
#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::HostNamesIn;
using test::ReadHostFile;
using test::WriteHostFile;

constexpr uint16_t kSharingViolation = 0x20;
constexpr uint16_t kAccessDenied = 5;

// A second machine whose drive T: is the first one's folder: another
// program on the same files.
struct OtherMachine {
  explicit OtherMachine(DosFixture& first) {
    DriveSettings drives;
    drives['T'] = DriveSetting{first.folder.path(), "", false, false};
    f.dos().ConfigureDrives(drives);
  }
  DosFixture f;
};

Registers HoldHandle(DosFixture& f, uint16_t handle) {
  return f.OnHandle(0xE000, handle);
}
Registers ReleaseHold(DosFixture& f, uint16_t hold) {
  return f.OnHandle(0xE001, hold);
}

// Opens `name` to read, holds it and closes the handle: the hold number, or
// the hold's error with 0x8000 added.
uint32_t ReadAndHold(DosFixture& f, std::string_view name) {
  const Registers open = f.Open(name, 0);
  EXPECT_FALSE(open.carry()) << name;
  const Registers held = HoldHandle(f, open.ax);
  f.Close(open.ax);
  return held.carry() ? 0x8000u + held.ax : held.ax;
}

// A save of `text` under `name`: the error of its create or of its close, 0 when it stood.
uint16_t Save(DosFixture& f, std::string_view name, std::string_view text) {
  const Registers made = f.Create(name);
  if (made.carry()) return made.ax;
  f.Write(made.ax, text);
  const Registers closed = f.Close(made.ax);
  return closed.carry() ? closed.ax : 0;
}

// Whether the host file at `path` carries an exclusive advisory lock that a
// fresh open of it cannot take, as another process finds it.
bool LockedOnTheHost(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool refused = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return refused;
}

TEST(DosHolds, AHoldOutlivesItsHandleAndKeepsEveryOtherHolderOutUntilItIsGivenUp) {
  DosFixture f;
  OtherMachine other(f);
  WriteHostFile(f.folder / "PROG.EXE", "program");
  const uint32_t hold = ReadAndHold(f, "T:\\PROG.EXE");
  ASSERT_LT(hold, 0x8000u);
  EXPECT_TRUE(LockedOnTheHost(f.folder / "PROG.EXE"));
  // The other program may read the file, but not hold it.
  EXPECT_EQ(other.f.ReadWhole("T:\\PROG.EXE"), "program");
  EXPECT_EQ(ReadAndHold(other.f, "T:\\prog.exe"), 0x8000u + kSharingViolation);

  EXPECT_FALSE(ReleaseHold(f, static_cast<uint16_t>(hold)).carry());
  EXPECT_FALSE(LockedOnTheHost(f.folder / "PROG.EXE"));
  EXPECT_LT(ReadAndHold(other.f, "T:\\PROG.EXE"), 0x8000u);
  // Dropping the machine's files gives its holds up as well.
  other.f.dos().ConfigureDrives({});
  EXPECT_FALSE(LockedOnTheHost(f.folder / "PROG.EXE"));
}

TEST(DosHolds, ASaveReplacesAHeldEntryOnlyWhileItNamesTheFileAsItWasRead) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;
    bool saved;
  };
  const Case cases[] = {
      {"nothing changed", [](const std::string&) {}, true},
      {"a newer file renamed into its place",
       [](const std::string& path) {
         WriteHostFile(path + ".new", "newer");
         ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
       },
       false},
      {"rewritten in place at another size",
       [](const std::string& path) { WriteHostFile(path, "a newer program"); }, false},
      {"rewritten in place at the same size with its old times put back",
       [](const std::string& path) {
         struct stat before {};
         ASSERT_EQ(stat(path.c_str(), &before), 0);
         WriteHostFile(path, "PROGRAM");
         // Until the host's coarse clock has moved the change time on.
         const timespec times[2] = {before.st_atim, before.st_mtim};
         struct stat after {};
         do {
           ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
           ASSERT_EQ(stat(path.c_str(), &after), 0);
         } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                  after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
       },
       false},
      {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosFixture f;
    const std::string path = f.folder / "PROG.EXE";
    WriteHostFile(path, "program");
    ASSERT_LT(ReadAndHold(f, "T:\\PROG.EXE"), 0x8000u);
    const std::optional<std::string> before = [&] {
      c.meanwhile(path);
      return ReadHostFile(path);
    }();
    EXPECT_EQ(Save(f, "T:\\PROG.EXE", "the image"), c.saved ? 0 : kAccessDenied);
    EXPECT_EQ(ReadHostFile(path), c.saved ? std::optional<std::string>("the image") : before);
    // No save's file stays behind either way.
    for (const std::string& name : HostNamesIn(f.folder.path())) EXPECT_NE(name.front(), '.');
  }
}

TEST(DosHolds, AFilePutInPlaceWhileTheSaveIsWrittenIsNotReplacedAtTheClose) {
  DosFixture f;
  const std::string path = f.folder / "PROG.EXE";
  WriteHostFile(path, "program");
  ASSERT_LT(ReadAndHold(f, "T:\\PROG.EXE"), 0x8000u);
  const Registers made = f.Create("T:\\PROG.EXE");
  ASSERT_FALSE(made.carry());
  f.Write(made.ax, "the image");
  WriteHostFile(path + ".new", "newer");
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  const Registers closed = f.Close(made.ax);
  EXPECT_TRUE(closed.carry());
  EXPECT_EQ(closed.ax, kAccessDenied);
  EXPECT_EQ(ReadHostFile(path), "newer");
  EXPECT_EQ(HostNamesIn(f.folder.path()), std::vector<std::string>{"PROG.EXE"});
}

TEST(DosHolds, TheHoldAndItsLockMoveToTheFileTheSaveMade) {
  DosFixture f;
  OtherMachine other(f);
  const std::string path = f.folder / "PROG.EXE";
  WriteHostFile(path, "program");
  ASSERT_LT(ReadAndHold(f, "T:\\PROG.EXE"), 0x8000u);
  ASSERT_EQ(Save(f, "T:\\PROG.EXE", "first image"), 0);
  // The file there now is the held one: no one else can hold it, and the
  // holder may save over it again.
  EXPECT_TRUE(LockedOnTheHost(path));
  EXPECT_EQ(ReadAndHold(other.f, "T:\\PROG.EXE"), 0x8000u + kSharingViolation);
  EXPECT_EQ(Save(f, "T:\\PROG.EXE", "second image"), 0);
  EXPECT_EQ(ReadHostFile(path), "second image");
}

TEST(DosHolds, SavesIntoOtherEntriesAndAfterTheHoldIsGivenUpAreNotChecked) {
  DosFixture f;
  const std::string path = f.folder / "PROG.EXE";
  WriteHostFile(path, "program");
  WriteHostFile(f.folder / "SUB/PROG.EXE", "another program");
  const uint32_t hold = ReadAndHold(f, "T:\\PROG.EXE");
  ASSERT_LT(hold, 0x8000u);
  WriteHostFile(path, "newer");
  // The same name in another folder, another name in the same folder.
  EXPECT_EQ(Save(f, "T:\\SUB\\PROG.EXE", "image"), 0);
  EXPECT_EQ(Save(f, "T:\\OTHER.EXE", "image"), 0);
  EXPECT_EQ(ReadHostFile(f.folder / "SUB/PROG.EXE"), "image");
  EXPECT_EQ(Save(f, "T:\\PROG.EXE", "image"), kAccessDenied);

  // Given up, the hold checks nothing.
  ASSERT_FALSE(ReleaseHold(f, static_cast<uint16_t>(hold)).carry());
  EXPECT_EQ(Save(f, "T:\\PROG.EXE", "image"), 0);
  EXPECT_EQ(ReadHostFile(path), "image");

  // Nor does a hold given up between the create and the close.
  const uint32_t again = ReadAndHold(f, "T:\\PROG.EXE");
  ASSERT_LT(again, 0x8000u);
  const Registers made = f.Create("T:\\PROG.EXE");
  ASSERT_FALSE(made.carry());
  f.Write(made.ax, "last image");
  WriteHostFile(path, "newer again");
  ASSERT_FALSE(ReleaseHold(f, static_cast<uint16_t>(again)).carry());
  EXPECT_FALSE(f.Close(made.ax).carry());
  EXPECT_EQ(ReadHostFile(path), "last image");
}

TEST(DosHolds, WhatCannotBeHeldOrGivenUp) {
  DosFixture f;
  OtherMachine other(f);
  const std::string path = f.folder / "PROG.EXE";
  WriteHostFile(path, "program");
  // A handle that is not open; a save under way, which is no entry's file yet.
  EXPECT_EQ(HoldHandle(f, 9).ax, 6);
  const Registers made = f.Create("T:\\NEW.EXE");
  EXPECT_EQ(HoldHandle(f, made.ax).ax, kAccessDenied);
  f.Close(made.ax);
  // A file opened just before another holder saved over its entry is no
  // longer what the entry names.
  const Registers open = f.Open("T:\\PROG.EXE", 0);
  ASSERT_LT(ReadAndHold(other.f, "T:\\PROG.EXE"), 0x8000u);
  ASSERT_EQ(Save(other.f, "T:\\PROG.EXE", "newer"), 0);
  other.f.dos().ConfigureDrives({});
  const Registers stale = HoldHandle(f, open.ax);
  EXPECT_TRUE(stale.carry());
  EXPECT_EQ(stale.ax, kSharingViolation);
  f.Close(open.ax);
  // A hold not taken, and a subfunction this DOS does not have.
  EXPECT_EQ(ReleaseHold(f, 3).ax, 6);
  EXPECT_EQ(ReleaseHold(f, 999).ax, 6);
  EXPECT_EQ(f.OnHandle(0xE002, 0).ax, 1);
  // Eight holds at once, and no ninth.
  std::vector<uint32_t> holds;
  for (int i = 0; i < 9; ++i) {
    const std::string name = std::string(1, 'F') + std::to_string(i) + ".DAT";
    WriteHostFile(f.folder / name, "x");
    holds.push_back(ReadAndHold(f, "T:\\" + name));
  }
  for (int i = 0; i < 8; ++i) EXPECT_LT(holds[i], 0x8000u) << i;
  EXPECT_EQ(holds[8], 0x8004u);
}

TEST(DosHolds, TheRunTimesHoldLeavesItsRefusalPendingAndIsGivenUpWhenItGoes) {
  DosFixture f;
  OtherMachine other(f);
  WriteHostFile(f.folder / "PROG.EXE", "program");
  RuntimeFiles& files = f.runtime().files();
  RuntimeFiles& others = other.f.runtime().files();
  files.file_mode = 0;
  others.file_mode = 0;
  FileVar mine;
  FileVar theirs;
  files.Assign(mine, "T:\\PROG.EXE");
  others.Assign(theirs, "T:\\PROG.EXE");
  {
    FileHold hold;
    files.Reset(mine, 1);
    files.Hold(mine, hold);
    files.Close(mine);
    ASSERT_EQ(files.IoResult(), 0);
    EXPECT_TRUE(hold);

    FileHold refused;
    others.Reset(theirs, 1);
    others.Hold(theirs, refused);
    EXPECT_FALSE(refused);
    EXPECT_EQ(others.IoResult(), kSharingViolation);
    others.Close(theirs);
    // While a code is pending nothing is held; a hold is given up all the same.
    files.Reset(mine, 1);
    files.Close(mine);
    files.Close(mine);  // 103 pending
    FileHold skipped;
    files.Hold(mine, skipped);
    EXPECT_FALSE(skipped);
    FileHold moved = std::move(hold);
    EXPECT_FALSE(hold);
    EXPECT_TRUE(moved);
    EXPECT_EQ(files.IoResult(), 103);
  }
  FileHold now;
  others.Reset(theirs, 1);
  others.Hold(theirs, now);
  EXPECT_EQ(others.IoResult(), 0);
  EXPECT_TRUE(now);
}

}  // namespace
}  // namespace vantorel::vpc
