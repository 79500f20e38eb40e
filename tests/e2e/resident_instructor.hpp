#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e_paths.hpp"
#include "records/config_record.hpp"
#include "support/instructor_program.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {

using test::kTwoPageSchema;

// A copy of VLI.EXE in `folder` whose bytes `edit` changed; the stamped
// configuration record starts at `record` in them.
inline std::string CopyOfInstructorProgram(
    const std::string& folder,
    const std::function<void(std::vector<char>& image, size_t record)>& edit) {
  // Read in one go: a character at a time takes seconds for a build with
  // the sanitizers.
  std::ifstream in(BinPath("VLI.EXE"), std::ios::binary | std::ios::ate);
  std::vector<char> image(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(image.data(), static_cast<std::streamsize>(image.size()));
  EXPECT_GT(image.size(), vantorel::records::kStampedRecordFromEnd);
  if (image.size() <= vantorel::records::kStampedRecordFromEnd) return {};
  const size_t record = image.size() - vantorel::records::kStampedRecordFromEnd;
  edit(image, record);
  const std::string copy = folder + "/VLI.EXE";
  std::ofstream(copy, std::ios::binary)
      .write(image.data(), static_cast<std::streamsize>(image.size()));
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return copy;
}

// A copy of VLI.EXE in `folder` locked for trainee use, as MODIFY leaves it
// when the user locks the system.
inline std::string LockedInstructorProgram(const std::string& folder) {
  return CopyOfInstructorProgram(folder, [](std::vector<char>& image, size_t record) {
    image[record + offsetof(vantorel::records::ConfigRecord, TraineeLock)] = 1;
  });
}

// The utility in a terminal, in `folder` (drive C:'s working directory, so
// that a schema's DATA\ is the folder's), reaching the Instructor whose
// runtime folder is `runtime`.
inline PtyOptions UtilityOptions(const std::string& folder, const std::string& runtime,
                                 std::vector<std::string> args = {}) {
  PtyOptions options = ProgramOptions("VLU.EXE", std::move(args));
  options.env.emplace_back("VANTOREL_RUNTIME_DIR", runtime);
  options.working_directory = folder;
  return options;
}

// The utility's title screen, ended with Enter once its banner shows.
inline void PassTheTitleScreen(PtyTerminal& t) {
  ASSERT_TRUE(
      t.WaitForText(" Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel"));
  t.Type("\r");
}

// A folder of the test's own with a schema in it, and an Instructor made
// resident from it in a runtime folder of its own; stopped at the end.
class ResidentInstructorFixture {
 public:
  explicit ResidentInstructorFixture(std::string_view schema = kTwoPageSchema)
      : resident_(BinPath("VLI.EXE"), folder_.path(), "TEST.SCH", schema) {
    EXPECT_EQ(resident_.started().code, 0) << resident_.started().output;
  }

  const std::string& folder() const { return folder_.path(); }
  const std::string& runtime() const { return resident_.runtime(); }
  InstructorRun Run(const std::vector<std::string>& args) const { return resident_.Run(args); }
  // The utility in a terminal, reaching this Instructor, in its folder.
  PtyOptions Utility(std::vector<std::string> args = {}) const {
    return UtilityOptions(folder_.path(), runtime(), std::move(args));
  }

 private:
  test::TempFolder folder_{"vlu-e2e"};
  ResidentInstructor resident_;
};

}  // namespace vantorel::test
