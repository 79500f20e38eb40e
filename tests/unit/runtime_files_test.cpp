/*
 * Drives the runtime's file calls against a host folder that the program sees as drive T:, and
 * checks both what the calls report and what ends up on the host. Assign ties a name to a file
 * variable, Reset or Rewrite opens it, and transfers and Close then work on it. A failing call
 * leaves its error pending until IoResult fetches and clears it, so the tests fetch after each
 * expected failure before going on. FindFirst instead returns its code directly.
 */
#include "platform/runtime/runtime_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::ReadHostFile;
using test::WriteHostFile;

struct RuntimeFilesTest : ::testing::Test {
  RuntimeFiles& rt() { return f.runtime().files(); }
  DosFixture f;
  FileVar file;
};

TEST_F(RuntimeFilesTest, PendingErrorStopsFurtherCallsUntilItIsFetched) {
  rt().Assign(file, "T:\\MISSING.DAT");
  rt().Reset(file, 1);
  EXPECT_FALSE(file.open);
  rt().Assign(file, "T:\\MADE.DAT");
  rt().Rewrite(file, 1);  // skipped: the open's error is still pending
  EXPECT_FALSE(file.open);
  // The skipped Rewrite must not have created the file on the host either.
  EXPECT_FALSE(ReadHostFile(f.folder / "MADE.DAT"));
  EXPECT_EQ(rt().IoResult(), 2);
  EXPECT_EQ(rt().IoResult(), 0);
  rt().Rewrite(file, 1);
  EXPECT_TRUE(file.open);
  rt().Close(file);
  EXPECT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(ReadHostFile(f.folder / "MADE.DAT"), "");
}

TEST_F(RuntimeFilesTest, TransferOrCloseOnAClosedFileIsRunTimeError103) {
  // Starts at 7 so that the 0 expected below must have been written by the failing BlockRead.
  uint16_t done = 7;
  rt().BlockRead(file, f.data(), 1, done);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(rt().IoResult(), RuntimeFiles::kFileNotOpen);
  rt().BlockWrite(file, f.data(), 1, done);
  EXPECT_EQ(rt().IoResult(), RuntimeFiles::kFileNotOpen);
  rt().Close(file);
  EXPECT_EQ(rt().IoResult(), RuntimeFiles::kFileNotOpen);
}

TEST_F(RuntimeFilesTest, ResetUsesFileModeSoAReadOnlyFileNeedsModeZero) {
  WriteHostFile(f.folder / "RO.DAT", "0123456789");
  chmod((f.folder / "RO.DAT").c_str(), 0444);
  rt().Assign(file, "t:/ro.dat");
  rt().Reset(file, 1);
  // The initial file_mode gets the open refused with DOS error 5, access denied. Fetching it here
  // also lets the next Reset run.
  EXPECT_EQ(rt().IoResult(), 5);
  rt().file_mode = 0;
  rt().Reset(file, 4);
  ASSERT_EQ(rt().IoResult(), 0);
  // Records of 4 bytes: 10 bytes hold two whole ones.
  uint16_t done = 0;
  rt().BlockRead(file, f.data(), 3, done);
  EXPECT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(done, 2);
  // Offset 7 is the last byte of the second record, 4 + 4 - 1, and the file's digits equal their
  // offsets.
  EXPECT_EQ(f.memory().Read8(f.data() + 7), '7');
  // Reset of an open file closes it first: the same handle comes back.
  const uint16_t handle = file.handle;
  rt().Reset(file, 1);
  EXPECT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(file.handle, handle);
}

TEST_F(RuntimeFilesTest, FindFirstHandsOverTheEntryAndTheFileTimeCanBeReadAndSet) {
  // 70000 bytes do not fit in 16 bits, so a size cut to one word would show up as 4464.
  WriteHostFile(f.folder / "Prog.Exe", std::string(70000, 'x'));
  SearchRec found;
  EXPECT_EQ(rt().FindFirst("T:\\PROG.EXE", 0x3F, found), 0);
  EXPECT_EQ(found.name, "PROG.EXE");
  EXPECT_EQ(found.size, 70000u);
  EXPECT_EQ(rt().FindFirst("T:\\NONE.EXE", 0x3F, found), 0x12);

  // 1 March 1999, 12:34:56, packed: the date in the high word.
  constexpr uint32_t kStamp =
      (uint32_t{(19 << 9) | (3 << 5) | 1} << 16) | (12 << 11) | (34 << 5) | 28;
  rt().Assign(file, "T:\\PROG.EXE");
  rt().Reset(file, 1);
  uint32_t time = 0;
  rt().GetFTime(file, time);
  // found.time is still the one from the first search, so the failed search in between must have
  // left it alone.
  EXPECT_EQ(time, found.time);
  // Years count from 1980 and seconds in steps of two, so 1999 is stored as 19 and 56 seconds as
  // 28. The words are 0x2661 and 0x645C.
  rt().SetFTime(file, kStamp);
  rt().Close(file);
  ASSERT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(rt().FindFirst("T:\\PROG.EXE", 0x3F, found), 0);
  EXPECT_EQ(found.time, kStamp);

  // On a closed file both leave 103 pending, and the time is not touched.
  time = 1;
  rt().GetFTime(file, time);
  EXPECT_EQ(rt().IoResult(), RuntimeFiles::kFileNotOpen);
  EXPECT_EQ(time, 1u);
  rt().SetFTime(file, 0);
  EXPECT_EQ(rt().IoResult(), RuntimeFiles::kFileNotOpen);
}

}  // namespace
}  // namespace vantorel::vpc
