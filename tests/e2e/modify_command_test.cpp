// VLU.EXE MODIFY in a terminal on copies of the real program files, with the
// real Instructor resident: the questions answered by typing, both copies
// rewritten locked with their old times, the lines left in the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"

namespace vlu_test {
namespace {

constexpr size_t kRecordFromEnd = 754;
constexpr size_t kTraineeLock = 0x06;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// A copy of a program file of the build, dated long ago.
void CopyProgram(const std::string& name, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(BinPath(name), to);
  const struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, to.c_str(), old, 0), 0);
}

// `file` with the record of `utility` in its place, locked; empty when
// either is too short to hold one.
std::vector<uint8_t> WithLockedRecord(std::vector<uint8_t> file,
                                      const std::vector<uint8_t>& utility) {
  constexpr size_t kRecordLength = 203;
  if (file.size() < kRecordFromEnd || utility.size() < kRecordFromEnd) return {};
  const size_t to = file.size() - kRecordFromEnd;
  const size_t from = utility.size() - kRecordFromEnd;
  for (size_t i = 0; i < kRecordLength; ++i) file[to + i] = utility[from + i];
  file[to + kTraineeLock] = 1;
  return file;
}

constexpr std::string_view kSchema =
    "prefix AB\n"
    "disk DATA\\\n"
    "ram D:\\\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n";

TEST(ModifyCommand, LockingRewritesBothProgramFilesAndLeavesTheLinesInTheTerminal) {
  ResidentInstructorFixture instructor(kSchema);
  const std::string folder = instructor.folder();
  // VLU.EXE is read from the help directory, VLI.EXE from the current one
  // (the record as built names no directory); both are written to C:'s
  // current directory, the test's folder.
  CopyProgram("VLU.EXE", folder + "/DATA/VLU.EXE");
  CopyProgram("VLI.EXE", folder + "/VLI.EXE");
  const std::vector<uint8_t> utility_before = ReadFile(folder + "/DATA/VLU.EXE");
  const std::vector<uint8_t> instructor_before = ReadFile(folder + "/VLI.EXE");

  PtyTerminal t(instructor.Utility({"MODIFY"}));
  ASSERT_TRUE(t.WaitForText("Do you want to alter default colors, Y/N?"));
  t.Type("n");
  ASSERT_TRUE(t.WaitForText("Is this to be permanently locked for TRAINEE use?"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Do you want to alter the activation (hot) key settings?"));
  t.Type("n");
  ASSERT_TRUE(t.WaitForText("Save VLU.EXE onto current directory of which drive, A/B/C/D/E ?"));
  t.Type("c");
  ASSERT_TRUE(t.WaitForText("Prepare disk drive for file.  Press ENTER key to continue."));
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText("Save VLI.EXE onto current directory of which drive, A/B/C/D/E ?",
                            std::chrono::seconds(20)));
  t.Type("c");
  ASSERT_TRUE(t.WaitForText("Prepare disk drive for file.  Press ENTER key to continue."));
  t.Type("\r");
  const std::optional<int> status = t.WaitExit(std::chrono::seconds(20));
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // The lines stay in the terminal after the program.
  bool farewell = false, product = false;
  for (int row = 0; row < 25; ++row) {
    farewell |= t.RowText(row).find("Thank you for trying Vantorel.") != std::string::npos;
    product |= t.RowText(row).find("Press Esc key to cancel MODIFY process.") != std::string::npos;
  }
  EXPECT_TRUE(farewell);
  EXPECT_TRUE(product);

  // Both files: the same bytes but the lock, their old time, runnable.
  struct Written {
    std::string path;
    const std::vector<uint8_t>& before;
  };
  for (const Written& w : {Written{folder + "/VLU.EXE", utility_before},
                           Written{folder + "/VLI.EXE", instructor_before}}) {
    SCOPED_TRACE(w.path);
    const std::vector<uint8_t> after = ReadFile(w.path);
    ASSERT_EQ(after.size(), w.before.size());
    // Each carries the utility's record whole, now locked.
    EXPECT_TRUE(after == WithLockedRecord(w.before, utility_before));
    EXPECT_EQ(StatOf(w.path).st_mtime, 1'000'000'000);
    EXPECT_NE(StatOf(w.path).st_mode & S_IXUSR, 0u);
  }
  // The copy read stays as it was.
  EXPECT_TRUE(ReadFile(folder + "/DATA/VLU.EXE") == utility_before);
}

}  // namespace
}  // namespace vlu_test
