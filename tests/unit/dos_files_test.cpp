/*
 * Drives the INT 21h file calls through a DosFixture, whose folder serves as drive T:, and checks
 * both sides: the registers the program gets back and what then stands on the host. A failed call
 * sets carry and puts the error code in AX, so a bare AX comparison can be testing either a count
 * or an error. Create writes to a temporary host file that takes the target's name only at the
 * close, so tests of saves look at the folder before and after Close. The last test checks the
 * packed date and time conversion without the fixture.
 */
#include "platform/dos/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <optional>
#include <string_view>

#include "platform/dos/dos_time.hpp"
#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::HostMode;
using test::HostNamesIn;
using test::ReadHostFile;
using test::WriteHostFile;

// The mask can only be read by setting it, so it is zeroed and put straight back. Between the two
// calls the whole process runs with mask 0, so no other thread may be creating files then.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

TEST(DosFiles, ReadOnlyFileOpensOnlyForReading) {
  DosFixture f;
  WriteHostFile(f.folder / "LOCKED.DAT", "keep");
  chmod((f.folder / "LOCKED.DAT").c_str(), 0444);
  const Registers read = f.Open("T:\\LOCKED.DAT", 0);
  EXPECT_FALSE(read.carry());
  f.Close(read.ax);
  // Access 1 is write and 2 is read and write; both must fail with 5, access denied, since the
  // host mode 0444 has no write bit.
  for (uint8_t access : {1, 2}) {
    const Registers r = f.Open("T:\\LOCKED.DAT", access);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 5) << int{access};
  }
  // Create would normally empty an existing file, so the refusal is checked together with the
  // contents still being there.
  const Registers create = f.Create("T:\\LOCKED.DAT");
  EXPECT_TRUE(create.carry());
  EXPECT_EQ(create.ax, 5);
  EXPECT_EQ(ReadHostFile(f.folder / "LOCKED.DAT"), "keep");
  // 43h reports it read-only, and clearing the bit makes it writable.
  EXPECT_EQ(f.WithName(0x4300, "T:\\LOCKED.DAT").cx, 0x21);
  // The 0x21 read above is archive (0x20) plus read-only (0x01). Setting 0x20 alone therefore
  // clears read-only and leaves archive.
  EXPECT_FALSE(f.WithName(0x4301, "T:\\LOCKED.DAT", 0x20).carry());
  EXPECT_EQ(f.WithName(0x4300, "T:\\LOCKED.DAT").cx, 0x20);
  EXPECT_FALSE(f.Open("T:\\LOCKED.DAT", 2).carry());
}

// Codes 0 to 2 are read, write and both. 3 names no access mode and gets its own error, 0Ch,
// rather than access denied, although the file exists and is writable.
TEST(DosFiles, AccessCodeAboveTwoIsRefused) {
  DosFixture f;
  WriteHostFile(f.folder / "A.DAT", "a");
  const Registers r = f.Open("T:\\A.DAT", 3);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0C);
}

TEST(DosFiles, CallsOnAHandleThatIsNotOpenAnswerInvalidHandle) {
  DosFixture f;
  WriteHostFile(f.folder / "A.DAT", "a");
  const uint16_t closed = f.Open("T:\\A.DAT").ax;
  EXPECT_FALSE(f.Close(closed).carry());
  // Four ways of not being open: a handle already closed, a low number that DOS programs know as
  // standard output, the last slot of the handle table, and a number beyond it.
  for (uint16_t handle : {closed, uint16_t{1}, uint16_t{19}, uint16_t{99}}) {
    EXPECT_EQ(f.Close(handle).ax, 6) << handle;
    EXPECT_EQ(f.Read(handle, 1).ax, 6) << handle;
    EXPECT_EQ(f.Write(handle, "x").ax, 6) << handle;
    EXPECT_EQ(f.OnHandle(0x4200, handle).ax, 6) << handle;
    EXPECT_EQ(f.OnHandle(0x5700, handle).ax, 6) << handle;
    EXPECT_TRUE(f.Close(handle).carry());
  }
}

// The table has 20 slots and files start at 5, so handles 5 to 19 make 15 open files. The next
// open or create gets error 4, too many open files.
TEST(DosFiles, FifteenFilesOpenAtOnceAndTheSixteenthIsRefused) {
  DosFixture f;
  WriteHostFile(f.folder / "A.DAT", "a");
  std::vector<uint16_t> handles;
  for (int i = 0; i < 15; ++i) {
    const Registers r = f.Open("T:\\A.DAT", 0);
    ASSERT_FALSE(r.carry()) << i;
    handles.push_back(r.ax);
  }
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(f.Open("T:\\A.DAT", 0).ax, 4);
  EXPECT_EQ(f.Create("T:\\B.DAT").ax, 4);
  f.Close(handles[3]);
  // Every other slot is still taken, so the new handle must be the one just freed: handles[3],
  // which is 8 when the handles were given out in order.
  EXPECT_EQ(f.Open("T:\\A.DAT", 0).ax, handles[3]);
}

TEST(DosFiles, ReadWriteAndSeek) {
  DosFixture f;
  const uint16_t h = f.Create("T:\\TEXT.DAT").ax;
  EXPECT_EQ(f.Write(h, "hello world").ax, 11);
  EXPECT_EQ(f.Write(h, "").ax, 0);  // writes nothing, cuts nothing
  // 42h takes its origin in AL (0 start, 1 current, 2 end) and a signed 32-bit offset in CX:DX,
  // and answers the new position in DX:AX. Seeking 0 from the end thus gives the file's length.
  Registers end = f.OnHandle(0x4202, h, 0, 0);
  EXPECT_EQ(end.dx * 65536 + end.ax, 11);
  // CX:DX is FFFF:FFFB, which is -5, so the position goes from 11 to 6. A high word of 0 would
  // make it a seek forward by 65531 instead.
  Registers back = f.OnHandle(0x4201, h, 0xFFFF, static_cast<uint16_t>(-5));
  EXPECT_EQ(back.ax, 6);
  std::string text;
  // A read past the end is cut to what is left: 11 - 6 = 5 bytes of the 100 asked for.
  EXPECT_EQ(f.Read(h, 100, &text).ax, 5);
  EXPECT_EQ(text, "world");
  EXPECT_EQ(f.Read(h, 100, &text).ax, 0);  // end of file: no error
  EXPECT_FALSE(f.Read(h, 100).carry());
  f.OnHandle(0x4200, h, 0, 6);
  f.Write(h, "W");
  EXPECT_EQ(f.OnHandle(0x4203, h).ax, 1);  // no such origin
  f.Close(h);
  EXPECT_EQ(ReadHostFile(f.folder / "TEXT.DAT"), "hello World");
  // A file opened for reading cannot be written, nor one for writing read.
  const uint16_t r = f.Open("T:\\TEXT.DAT", 0).ax;
  EXPECT_EQ(f.Write(r, "x").ax, 5);
  const uint16_t w = f.Open("T:\\TEXT.DAT", 1).ax;
  EXPECT_EQ(f.Read(w, 1).ax, 5);
}

TEST(DosFiles, DateAndTimeSetBeforeCloseStandAndAWriteAfterTheSetCancelsIt) {
  DosFixture f;
  // 15 June 2021, 13:45:30
  const DosStamp stamp{static_cast<uint16_t>((13 << 11) | (45 << 5) | 15),
                       static_cast<uint16_t>((41 << 9) | (6 << 5) | 15)};
  const uint16_t h = f.Create("T:\\STAMP.DAT").ax;
  f.Write(h, "data");
  // 5701h takes the time in CX and the date in DX. The data was written before this call, so the
  // close must not replace the stamp with the current time.
  EXPECT_FALSE(f.OnHandle(0x5701, h, stamp.time, stamp.date).carry());
  f.Close(h);
  const uint16_t again = f.Open("T:\\STAMP.DAT", 0).ax;
  const Registers got = f.OnHandle(0x5700, again);
  EXPECT_EQ(got.cx, stamp.time);
  EXPECT_EQ(got.dx, stamp.date);
  f.Close(again);
  // The host's own time is checked too, so that packing and unpacking with the same mistake cannot
  // pass. The date field 41 counts from 1980, giving 2021, and the seconds field 15 counts pairs,
  // giving 30.
  struct stat st {};
  stat((f.folder / "STAMP.DAT").c_str(), &st);
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 2021);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_sec, 30);

  // Set, then written: the close stamps the time of the close.
  const uint16_t rw = f.Open("T:\\STAMP.DAT", 2).ax;
  f.OnHandle(0x5701, rw, stamp.time, stamp.date);
  f.Write(rw, "more");
  f.Close(rw);
  stat((f.folder / "STAMP.DAT").c_str(), &st);
  // The close and this check read the clock at different moments, so a few seconds' difference is
  // allowed.
  EXPECT_LE(std::llabs(static_cast<long long>(st.st_mtime - std::time(nullptr))), 5);
}

TEST(DosFiles, CloseStampsAWrittenFileWithNowAndLeavesAReadOneAlone) {
  DosFixture f;
  WriteHostFile(f.folder / "OLD.DAT", "old");
  const utimbuf y2000{946728000, 946728000};
  utime((f.folder / "OLD.DAT").c_str(), &y2000);
  // Opening and closing without a write must leave the old modification time exactly as it was.
  f.Close(f.Open("T:\\OLD.DAT", 0).ax);
  struct stat st {};
  stat((f.folder / "OLD.DAT").c_str(), &st);
  EXPECT_EQ(st.st_mtime, 946728000);
  const uint16_t h = f.Open("T:\\OLD.DAT", 2).ax;
  f.OnHandle(0x4202, h);
  f.Write(h, "!");
  f.Close(h);
  stat((f.folder / "OLD.DAT").c_str(), &st);
  EXPECT_LE(std::llabs(static_cast<long long>(st.st_mtime - std::time(nullptr))), 5);
}

TEST(DosFiles, FullDriveWritesWhatFitsWithoutAnError) {
  DosFixture f;
  // Drive T: takes six more bytes and is then full, so three writes of four bytes store 4, 2 and
  // 0. The program learns of the shortage only from the count in AX, as carry stays clear.
  f.dos().FillDriveAfter('T', 6);
  WriteHostFile(f.folder / "GROW.DAT", "");
  const uint16_t g = f.Open("T:\\GROW.DAT", 2).ax;
  Registers w = f.Write(g, "abcd");
  EXPECT_FALSE(w.carry());
  EXPECT_EQ(w.ax, 4);
  w = f.Write(g, "efgh");
  EXPECT_FALSE(w.carry());
  EXPECT_EQ(w.ax, 2);
  w = f.Write(g, "ijkl");
  EXPECT_FALSE(w.carry());
  EXPECT_EQ(w.ax, 0);
  EXPECT_FALSE(f.Close(g).carry());
  EXPECT_EQ(ReadHostFile(f.folder / "GROW.DAT"), "abcdef");
  Registers space;
  space.ax = 0x3600;
  space = f.Int21(space);
  EXPECT_EQ(space.bx, 0);  // no cluster free
}

TEST(DosFiles, SaveReplacesTheFileAtCloseKeepingItsPermissions) {
  DosFixture f;
  WriteHostFile(f.folder / "SAVE.DAT", "old");
  chmod((f.folder / "SAVE.DAT").c_str(), 0640);
  const uint16_t h = f.Create("T:\\SAVE.DAT").ax;
  f.Write(h, "new contents");
  // Meanwhile the old file is what others see, and DOS sees no second file.
  EXPECT_EQ(f.ReadWhole("T:\\SAVE.DAT"), "old");
  // The two host names are the old file and the save's temporary file. The search below uses
  // attribute mask 0x3F, which also admits hidden and system entries, and still must not show the
  // temporary one.
  EXPECT_EQ(HostNamesIn(f.folder.path()).size(), 2u);
  EXPECT_EQ(f.Find("T:\\*.*", 0x3F), std::vector<std::string>{"SAVE.DAT"});
  EXPECT_FALSE(f.Close(h).carry());
  EXPECT_EQ(ReadHostFile(f.folder / "SAVE.DAT"), "new contents");
  EXPECT_EQ(HostMode(f.folder / "SAVE.DAT"), 0640u);
  EXPECT_EQ(HostNamesIn(f.folder.path()), std::vector<std::string>{"SAVE.DAT"});

  const uint16_t fresh = f.Create("T:\\FRESH.DAT").ax;
  f.Close(fresh);
  // With no old file to take permissions from, the mode is what the host gives any new file: 0666
  // less the umask.
  EXPECT_EQ(HostMode(f.folder / "FRESH.DAT"), 0666u & ~CurrentUmask());
  EXPECT_EQ(ReadHostFile(f.folder / "FRESH.DAT"), "");
}

// The mode of the save's temporary file (the one host name in `folder` that
// starts with a dot) as another process sees it, or null when there is none.
std::optional<mode_t> TempFileModeSeenByAnotherProcess(const std::string& folder) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    // All bits set means that no temporary file was found. A real mode is masked with 07777 and so
    // cannot equal it.
    uint32_t mode = 0xFFFFFFFF;
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || name.front() != '.') continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
          mode = st.st_mode & 07777;
        }
      }
      closedir(dir);
    }
    const bool sent = write(pipe_fds[1], &mode, sizeof mode) == sizeof mode;
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test process, which would otherwise print twice.
    _exit(sent ? 0 : 1);
  }
  // The parent must drop its own write end before reading. Otherwise a child that died without
  // writing would leave the read waiting forever instead of meeting end of file.
  close(pipe_fds[1]);
  uint32_t mode = 0xFFFFFFFF;
  const bool got = child > 0 && read(pipe_fds[0], &mode, sizeof mode) == sizeof mode;
  close(pipe_fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!got || mode == 0xFFFFFFFF) return std::nullopt;
  return static_cast<mode_t>(mode);
}

// While a save is written, its temporary file grants no one more than the
// file it replaces does (a new file: nothing to group and others until the
// close gives it its mode), whatever the umask.
TEST(DosFiles, SaveInProgressIsNoMoreReadableThanTheFileItReplaces) {
  const struct {
    const char* name;
    std::optional<mode_t> old_mode;  // null: a new file
    mode_t umask;
    // For a new file this is 0666 less the umask, as in 0666 & ~027 = 0640. For a new program file
    // the owner's run bit is added first: 0766 & ~022 = 0744. A replaced file keeps old_mode
    // whatever the umask.
    mode_t final_mode;
  } cases[] = {
      {"PRIVATE.DAT", 0600, 022, 0600},
      {"PRIVATE.DAT", 0600, 0, 0600},
      {"SHARED.DAT", 0640, 0, 0640},
      {"NEW.DAT", std::nullopt, 022, 0644},
      {"NEW.DAT", std::nullopt, 0, 0666},
      {"NEW.DAT", std::nullopt, 027, 0640},
      // A new program file may be run by its owner; one replaced keeps its bits.
      {"NEW.EXE", std::nullopt, 022, 0744},
      {"NEW.COM", std::nullopt, 077, 0700},
      {"RUN.BAT", std::nullopt, 022, 0744},
      {"OLD.EXE", 0640, 022, 0640},
      {"NEWEXE.DAT", std::nullopt, 022, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " umask " << std::oct << c.umask);
    // A fresh folder for each case, because NEW.DAT appears several times and must not exist yet
    // when its save begins.
    DosFixture f;
    const std::string target = f.folder / c.name;
    if (c.old_mode) {
      WriteHostFile(target, "old secret");
      ASSERT_EQ(chmod(target.c_str(), *c.old_mode), 0);
    }
    // The mask covers both the create and the close, since the temporary file's mode and the final
    // one are both under test. It is set after the old file has been given its mode.
    const mode_t before = umask(c.umask);
    const Registers made = f.Create(std::string("T:\\") + c.name);
    ASSERT_FALSE(made.carry());
    f.Write(made.ax, "new secret");
    const std::optional<mode_t> temp_mode = TempFileModeSeenByAnotherProcess(f.folder.path());
    EXPECT_FALSE(f.Close(made.ax).carry());
    umask(before);
    ASSERT_TRUE(temp_mode);
    // Only group and other bits that the old file lacked count as a leak. For 0640 the forbidden
    // bits are 077 & ~0640 = 037, so group read may stay; for a new file all of 077 is forbidden.
    EXPECT_EQ(*temp_mode & 077 & ~c.old_mode.value_or(0), 0u) << std::oct << *temp_mode;
    EXPECT_EQ(HostMode(target), c.final_mode);
    EXPECT_EQ(ReadHostFile(target), "new secret");
  }
}

TEST(DosFiles, SaveCutShortByAFullDriveLeavesTheOldFile) {
  DosFixture f;
  WriteHostFile(f.folder / "HELP.H07", "old help text");
  f.dos().FillDriveAfter('T', 3);
  const uint16_t h = f.Create("T:\\HELP.H07").ax;
  // Only 3 of the 13 bytes fit. The short count is the program's one sign of trouble, for the
  // close below succeeds while the incomplete save is thrown away.
  EXPECT_EQ(f.Write(h, "new help text").ax, 3);
  const Registers closed = f.Close(h);
  EXPECT_FALSE(closed.carry());
  EXPECT_EQ(ReadHostFile(f.folder / "HELP.H07"), "old help text");
  EXPECT_EQ(HostNamesIn(f.folder.path()), std::vector<std::string>{"HELP.H07"});
  // A new file cut short is not made at all.
  const uint16_t n = f.Create("T:\\NEW.H07").ax;
  f.Write(n, "x");
  f.Close(n);
  EXPECT_FALSE(ReadHostFile(f.folder / "NEW.H07"));
}

TEST(DosFiles, CreateWithReadOnlyAttributeGivesAReadOnlyFile) {
  DosFixture f;
  const uint16_t h = f.Create("T:\\RO.DAT", 0x01).ax;
  EXPECT_EQ(f.Write(h, "data").ax, 4);  // the handle itself may write
  f.Close(h);
  EXPECT_EQ(f.Open("T:\\RO.DAT", 2).ax, 5);
  // Attribute 0x10 asks for a directory, which this call does not make, so it is refused with
  // access denied.
  EXPECT_EQ(f.Create("T:\\DIR", 0x10).ax, 5);
}

TEST(DosFiles, DeleteRemovesFilesOnly) {
  DosFixture f;
  WriteHostFile(f.folder / "GONE.DAT", "x");
  WriteHostFile(f.folder / "KEPT.DAT", "x");
  chmod((f.folder / "KEPT.DAT").c_str(), 0444);
  std::filesystem::create_directory(f.folder / "SUB");
  EXPECT_FALSE(f.WithName(0x4100, "T:\\gone.dat").carry());
  EXPECT_FALSE(ReadHostFile(f.folder / "GONE.DAT"));
  EXPECT_EQ(f.WithName(0x4100, "T:\\GONE.DAT").ax, 2);
  EXPECT_EQ(f.WithName(0x4100, "T:\\KEPT.DAT").ax, 5);
  EXPECT_EQ(f.WithName(0x4100, "T:\\SUB").ax, 5);
  // Delete does not expand wildcards. KEPT.DAT matches the pattern, yet the answer is 2, file not
  // found, and not the 5 that the read-only file itself gives.
  EXPECT_EQ(f.WithName(0x4100, "T:\\*.DAT").ax, 2);
  // A missing folder on the way gives 3, path not found, as distinct from 2 for a missing file.
  EXPECT_EQ(f.WithName(0x4100, "T:\\NOPE\\X.DAT").ax, 3);
}

TEST(DosStamps, PackedDateAndTimeOfLocalTime) {
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // -1 lets mktime work out whether summer time applies, so the test holds in whatever time zone
  // it runs.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const DosStamp stamp = PackDosStamp(when);
  EXPECT_EQ(stamp.time, (13 << 11) | (45 << 5) | 15);  // 31 s counts as 30
  EXPECT_EQ(stamp.date, (41 << 9) | (6 << 5) | 15);
  // The odd second is lost in packing: 31 / 2 = 15, which unpacks to 30, one second before `when`.
  // A stamp already packed loses nothing more on a second round.
  EXPECT_EQ(UnpackDosStamp(stamp), when - 1);
  EXPECT_EQ(PackDosStamp(UnpackDosStamp(stamp)), stamp);
  // Before 1980 DOS has no date: its first one.
  EXPECT_EQ(PackDosStamp(0), (DosStamp{0, (1 << 5) | 1}));
}

}  // namespace
}  // namespace vantorel::vpc
