// Reading a small regular file: whatever else the path names is refused at
// once, and no more than the limit and one byte is ever read.
#include "base/bounded_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "base/unique_fd.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::base {
namespace {

using Reason = FileReadFailure::Reason;

constexpr size_t kLimit = 4096;

class BoundedFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  test::TempFolder folder_{"bounded-file"};
};

TEST_F(BoundedFile, RegularFilesUpToTheLimitAreReadWhole) {
  for (const size_t size : {size_t{0}, size_t{1}, kLimit - 1, kLimit}) {
    SCOPED_TRACE(size);
    const std::string bytes(size, 'b');
    const Result<std::string, FileReadFailure> read = ReadRegularFile(Write("f", bytes), kLimit);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
  }
}

struct Refusal {
  const char* name;
  Reason reason;
  uint32_t file_type;
};

TEST_F(BoundedFile, WhatIsNoSmallRegularFileIsRefusedWithItsKind) {
  const std::string fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    Refusal refusal;
  };
  const Case table[] = {
      {folder_.path(), {"folder", Reason::kFolder, S_IFDIR}},
      // Opening a FIFO that no one writes to would wait for ever.
      {fifo, {"FIFO without a writer", Reason::kNotRegularFile, S_IFIFO}},
      // A device without end would be read until memory runs out.
      {"/dev/zero", {"endless device", Reason::kNotRegularFile, S_IFCHR}},
      {Write("big", std::string(kLimit + 1, 'b')), {"one byte too large", Reason::kTooLarge, 0}},
      {folder_ / "none", {"missing", Reason::kNotOpened, 0}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.refusal.name);
    const Result<std::string, FileReadFailure> read = ReadRegularFile(c.path, kLimit);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().reason, c.refusal.reason);
    if (c.refusal.file_type != 0) {
      EXPECT_EQ(read.error().file_type, c.refusal.file_type);
    }
    if (c.refusal.reason == Reason::kNotOpened) {
      EXPECT_EQ(read.error().error_number, ENOENT);
    }
  }
}

TEST_F(BoundedFile, UnreadableFileIsRefusedWithTheSystemsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 all the same";
  const std::string path = Write("locked", "title 1 1\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const Result<std::string, FileReadFailure> read = ReadRegularFile(path, kLimit);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().reason, Reason::kNotOpened);
  EXPECT_EQ(read.error().error_number, EACCES);
}

// A file that grows after its size was looked at is stopped by the read
// itself: a pipe stands in for it, since it has no size to look at.
TEST_F(BoundedFile, ReadAtMostStopsOneBytePastTheLimit) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const std::string more(kLimit + 100, 'm');
  ASSERT_EQ(write(write_end.get(), more.data(), more.size()), static_cast<ssize_t>(more.size()));
  write_end.Reset();

  const Result<std::string, FileReadFailure> read = ReadAtMost(read_end.get(), kLimit);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().reason, Reason::kTooLarge);
  int left = 0;
  ASSERT_EQ(ioctl(read_end.get(), FIONREAD, &left), 0);
  EXPECT_EQ(left, 99) << "read more than the limit and one byte";
}

TEST_F(BoundedFile, ReadAtMostTakesAllOfWhatFits) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const std::string bytes(kLimit, 'k');
  ASSERT_EQ(write(write_end.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  write_end.Reset();
  const Result<std::string, FileReadFailure> read = ReadAtMost(read_end.get(), kLimit);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
}

}  // namespace
}  // namespace vantorel::base
