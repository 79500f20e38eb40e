/*
 * Exercises checked file access on an emulated DOS machine, where drive T: is a temporary host
 * folder. Bytes travel from Put through the machine's memory into a file and back to Get, while
 * the host helpers look at the same files from outside. Each test opens data_file before a
 * transfer and then checks three separate signs of the outcome: the returned flag, the byte count
 * with io_code, and the run-time's pending I/O result.
 */
#include "shell/checked_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/dos_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::ReadHostFile;
using test::WriteHostFile;

struct CheckedFilesTest : ::testing::Test {
  // Both members are built from the machine's run-time, so f must stay declared before them. The
  // buffer holds 1024 bytes, and Put and Get do not check that limit; the longest input here is
  // 687 bytes.
  CheckedFilesTest() : files(f.runtime()), buffer(*f.runtime().heap().Allocate(1024)) {}

  void Put(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      f.memory().Write8(buffer + static_cast<uint16_t>(i), static_cast<uint8_t>(bytes[i]));
    }
  }
  std::string Get(uint16_t count) {
    std::string bytes;
    for (uint16_t i = 0; i < count; ++i) {
      bytes += static_cast<char>(f.memory().Read8(buffer + i));
    }
    return bytes;
  }
  uint16_t Pending() { return f.runtime().files().IoResult(); }

  test::DosFixture f;
  CheckedFiles files;
  vpc::FarPtr buffer;
};

TEST_F(CheckedFilesTest, CheckSum) {
  // The sum adds the bytes, takes off both bytes of the stored sum and wraps at 16 bits. With
  // "abc", 97 + 98 + 99 = 294 = 0x0126; appending 0x26 and 0x01 and passing 0x0126 as stored gives
  // 0x0126 again. 687 times 255 is 175185, which wraps to 44113.
  const struct {
    std::string bytes;
    uint16_t stored;
    uint16_t sum;
  } cases[] = {
      {"abc", 0, 0x0126},
      {std::string("abc\x26\x01"), 0x0126, 0x0126},
      {std::string(687, '\xFF'), 0, 44113},
      {"\x01", 0x0203, static_cast<uint16_t>(1 - 2 - 3)},
  };
  for (const auto& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(files.FileCheckSum(buffer, static_cast<uint16_t>(c.bytes.size()), c.stored), c.sum)
        << c.bytes.size() << " bytes";
  }
}

TEST_F(CheckedFilesTest, BufferBytesAreTheBytesABlockReadFilled) {
  uint16_t done = 0;
  WriteHostFile(f.folder / "REC.DAT", "record");
  ASSERT_TRUE(files.OpenForRead(files.data_file, "T:\\REC.DAT"));
  // The offset of 3 shows that the block lands at the given address and not at the start of the
  // allocation.
  EXPECT_TRUE(files.BlockReadChecked(files.data_file, buffer + 3, 6, done));
  EXPECT_TRUE(files.CloseChecked(files.data_file));
  const std::span<uint8_t> bytes = files.BufferBytes(buffer + 3, 6);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "record");
  // The same memory: a change shows in the machine.
  bytes[0] = 'R';
  EXPECT_EQ(f.memory().Read8(buffer + 3), 'R');
}

TEST_F(CheckedFilesTest, WrittenFileReadsBackAndEndOfFileIsNoFailure) {
  uint16_t done = 0;
  ASSERT_TRUE(files.OpenForWrite(files.data_file, "T:\\PAGE.H07"));
  Put("help");
  EXPECT_TRUE(files.BlockWriteChecked(files.data_file, buffer, 4, done));
  EXPECT_EQ(done, 4);
  EXPECT_TRUE(files.CloseChecked(files.data_file));
  ASSERT_TRUE(files.OpenForRead(files.data_file, "t:\\page.h07"));
  // Overwrites the buffer so that "help" can only come back from the file.
  Put("....");
  // Asking for 10 bytes of a 4-byte file succeeds with a count of 4, and the next read succeeds
  // with 0. Callers must look at the count to notice the end of the file.
  EXPECT_TRUE(files.BlockReadChecked(files.data_file, buffer, 10, done));
  EXPECT_EQ(done, 4);
  EXPECT_EQ(Get(4), "help");
  EXPECT_TRUE(files.BlockReadChecked(files.data_file, buffer, 10, done));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(files.io_code, 0);
  EXPECT_TRUE(files.CloseChecked(files.data_file));
  // Opening for writing cuts the file.
  ASSERT_TRUE(files.OpenForWrite(files.data_file, "T:\\PAGE.H07"));
  EXPECT_TRUE(files.CloseChecked(files.data_file));
  EXPECT_EQ(ReadHostFile(f.folder / "PAGE.H07"), "");
}

TEST_F(CheckedFilesTest, FailedOpenLeavesTheFileClosedAndNoErrorPending) {
  WriteHostFile(f.folder / "LOCKED.H07", "locked");
  chmod((f.folder / "LOCKED.H07").c_str(), 0444);
  const struct {
    bool write;
    const char* name;
  } cases[] = {
      {false, "T:\\LOCKED.H07"},  // read-only: opened for reading and writing
      {false, "T:\\MISSING.H07"},
      {true, "T:\\LOCKED.H07"},
      {true, "T:\\NOFOLDER\\NEW.H07"},
  };
  for (const auto& c : cases) {
    const bool opened = c.write ? files.OpenForWrite(files.data_file, c.name)
                                : files.OpenForRead(files.data_file, c.name);
    EXPECT_FALSE(opened) << c.name;
    EXPECT_FALSE(files.data_file.open) << c.name;
    EXPECT_EQ(Pending(), 0) << c.name;
  }
  // The refused open for writing must not have cut the file.
  EXPECT_EQ(ReadHostFile(f.folder / "LOCKED.H07"), "locked");
}

TEST_F(CheckedFilesTest, WriteThatFillsTheDriveFailsAndKeepsTheOldFile) {
  WriteHostFile(f.folder / "HELP.H07", "old help");
  f.dos().FillDriveAfter('T', 100);
  ASSERT_TRUE(files.OpenForWrite(files.data_file, "T:\\HELP.H07"));
  Put(std::string(687, 'n'));
  // The drive takes 100 of the 687 bytes and DOS reports no error, so the failure shows only in
  // the short count.
  EXPECT_FALSE(files.BlockWriteChecked(files.data_file, buffer, 687, files.bytes_done));
  EXPECT_EQ(files.bytes_done, 100);
  EXPECT_EQ(files.io_code, 0);  // DOS reported no error
  EXPECT_EQ(Pending(), 0);
  // Closing still succeeds after a short write, unlike after a transfer that DOS itself fails. The
  // old contents survive, and no partial file is left beside them.
  EXPECT_TRUE(files.CloseChecked(files.data_file));
  EXPECT_EQ(ReadHostFile(f.folder / "HELP.H07"), "old help");
  EXPECT_EQ(test::HostNamesIn(f.folder.path()), std::vector<std::string>{"HELP.H07"});
}

TEST_F(CheckedFilesTest, FailedTransferClosesDataFile) {
  WriteHostFile(f.folder / "PAGE.H07", "page");
  for (vpc::DosOperation op : {vpc::DosOperation::kRead, vpc::DosOperation::kWrite}) {
    // Serves the write case too, because OpenForRead opens for reading and writing.
    ASSERT_TRUE(files.OpenForRead(files.data_file, "T:\\PAGE.H07"));
    f.dos().FailNext(op, "*.H07", 0x1E);
    // Starts at a nonzero value to show that a failed transfer sets the count to 0.
    uint16_t done = 9;
    const bool ok = op == vpc::DosOperation::kRead
                        ? files.BlockReadChecked(files.data_file, buffer, 4, done)
                        : files.BlockWriteChecked(files.data_file, buffer, 4, done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(files.io_code, 0x1E);
    EXPECT_FALSE(files.data_file.open);
    EXPECT_EQ(Pending(), 0);
    // The failed transfer has already closed the file, so a second close returns false, yet leaves
    // no error pending.
    EXPECT_FALSE(files.CloseChecked(files.data_file));
    EXPECT_EQ(Pending(), 0);
  }
  // A transfer on the closed file fails with the run-time's 103.
  uint16_t done = 0;
  EXPECT_FALSE(files.BlockReadChecked(files.data_file, buffer, 4, done));
  EXPECT_EQ(files.io_code, vpc::RuntimeFiles::kFileNotOpen);
}

TEST_F(CheckedFilesTest, OpenForReadIsReadAndWriteWhateverFileModeSays) {
  WriteHostFile(f.folder / "LOCKED.H07", "locked");
  chmod((f.folder / "LOCKED.H07").c_str(), 0444);
  // Mode 0 means read-only in Turbo Pascal's run-time, and a read-only open of this file could
  // succeed. The refusal shows that write access was asked for all the same, and the caller's mode
  // must be unchanged afterwards.
  f.runtime().files().file_mode = 0;
  EXPECT_FALSE(files.OpenForRead(files.data_file, "T:\\LOCKED.H07"));
  EXPECT_EQ(f.runtime().files().file_mode, 0);
}

}  // namespace
}  // namespace vantorel::vlu
