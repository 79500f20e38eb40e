#include "platform/runtime/runtime_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/dos_fixture.hpp"

namespace vpc {
namespace {

using testing::DosFixture;
using testing::ReadHostFile;
using testing::WriteHostFile;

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
  EXPECT_EQ(rt().IoResult(), 5);
  rt().file_mode = 0;
  rt().Reset(file, 4);
  ASSERT_EQ(rt().IoResult(), 0);
  // Records of 4 bytes: 10 bytes hold two whole ones.
  uint16_t done = 0;
  rt().BlockRead(file, f.data(), 3, done);
  EXPECT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(f.memory().Read8(f.data() + 7), '7');
  // Reset of an open file closes it first: the same handle comes back.
  const uint16_t handle = file.handle;
  rt().Reset(file, 1);
  EXPECT_EQ(rt().IoResult(), 0);
  EXPECT_EQ(file.handle, handle);
}

}  // namespace
}  // namespace vpc
