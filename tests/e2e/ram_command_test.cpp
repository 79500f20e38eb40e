// VLU.EXE RAM in a terminal beside the real Instructor: the help files of
// the schema's pages copied from its disk directory to a RAM drive of the
// test's own, the count shown, and the terminal given back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "resident_instructor.hpp"
#include "support/host_file_bytes.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {
namespace {

// The disk directory DATA\ in the utility's working directory; R: is the RAM drive.
const std::string kSchema = test::SchemaOf("DATA\\", "R:\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n"
                                           "field 2 6 20\n"
                                           "page 4 CUST\n"
                                           "field 2 7 30\n");

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string HelpBytes(char fill) {
  std::string bytes(687, fill);
  bytes[0] = 9;
  bytes[686] = 'L';
  return bytes;
}

TEST(RamCommandInTerminal, TheHelpFilesAreCopiedToTheRamDriveAndTheTerminalIsGivenBack) {
  const ResidentInstructorFixture instructor(kSchema);
  const std::filesystem::path data = std::filesystem::path(instructor.folder()) / "DATA";
  // ABMAIN.H02 has no file and is not counted.
  WriteFile(data / "ABMAIN.H01", HelpBytes('m'));
  WriteFile(data / "ABCUST.H02", HelpBytes('c'));
  const std::filesystem::path ram = std::filesystem::path(instructor.folder()) / "RAM";
  std::filesystem::create_directory(ram);
  PtyOptions options = instructor.Utility();
  options.env.emplace_back("VANTOREL_DRIVE_R", ram.string());
  options.env.emplace_back("VANTOREL_LABEL_R", "RAMDRIVE");
  options = AfterAShellLine(options, "RAM");
  PtyTerminal t(options);

  ASSERT_TRUE(t.WaitForText("2 file(s) copied:"));
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_TRUE(t.WaitForText("from DATA\\"));
  EXPECT_TRUE(t.WaitForText("to 'R:\\'."));
  // No title screen before the box.
  EXPECT_EQ(t.Output().find("Vantorel____"), std::string::npos);
  // The box goes after about three seconds without a key.
  const std::optional<int> status = t.WaitExit(std::chrono::seconds(10));
  const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - shown);
  ASSERT_TRUE(ExitedWith(status, 0));
  EXPECT_GE(pause.count(), 2800);
  EXPECT_LE(pause.count(), 6000);

  EXPECT_EQ(NamesIn(ram), (std::vector<std::string>{"ABCUST.H02", "ABMAIN.H01"}));
  EXPECT_EQ(test::HostFileText(ram / "ABMAIN.H01"), HelpBytes('m'));
  EXPECT_EQ(test::HostFileText(ram / "ABCUST.H02"), HelpBytes('c'));
  ExpectTerminalAsBefore(t);
}

}  // namespace
}  // namespace vantorel::test
