#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unique_fd.hpp"
#include "e2e_paths.hpp"
#include "records/config_record.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"

namespace vlu_test {

using vlu_testing::kTwoPageSchema;

// Runs `program` (a copy of VLI.EXE) with `args` and the runtime folder
// `folder`; its exit code, and what it printed on both streams.
struct InstructorRun {
  int code = -1;
  std::string output;
};
inline InstructorRun RunInstructorProgram(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& folder) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  base::UniqueFd output_read(pipe_fds[0]), output_write(pipe_fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output_write.get(), STDOUT_FILENO);
    dup2(output_write.get(), STDERR_FILENO);
    output_read.Reset();
    output_write.Reset();
    setenv("VANTOREL_RUNTIME_DIR", folder.c_str(), 1);
    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  output_write.Reset();
  InstructorRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = read(output_read.get(), buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
  output_read.Reset();
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline InstructorRun RunInstructor(const std::vector<std::string>& args,
                                   const std::string& folder) {
  return RunInstructorProgram(BinPath("VLI.EXE"), args, folder);
}

// A copy of VLI.EXE in `folder` whose bytes `edit` changed; the stamped
// configuration record starts at `record` in them.
inline std::string CopyOfInstructorProgram(
    const std::string& folder,
    const std::function<void(std::vector<char>& image, size_t record)>& edit) {
  std::ifstream in(BinPath("VLI.EXE"), std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// A folder of the test's own with a schema in it, and an Instructor made
// resident from it in a runtime folder of its own; stopped at the end.
class ResidentInstructorFixture {
 public:
  explicit ResidentInstructorFixture(std::string_view schema = kTwoPageSchema) {
    runtime_ = folder_ / "run";
    std::ofstream(folder_ / "TEST.SCH") << schema;
    const InstructorRun started = RunInstructor({"start", folder_ / "TEST.SCH"}, runtime_);
    EXPECT_EQ(started.code, 0) << started.output;
  }
  ~ResidentInstructorFixture() { RunInstructor({"stop"}, runtime_); }
  ResidentInstructorFixture(const ResidentInstructorFixture&) = delete;
  ResidentInstructorFixture& operator=(const ResidentInstructorFixture&) = delete;

  const std::string& folder() const { return folder_.path(); }
  const std::string& runtime() const { return runtime_; }
  InstructorRun Run(const std::vector<std::string>& args) const {
    return RunInstructor(args, runtime_);
  }
  // The utility in a terminal, reaching this Instructor, in its folder.
  PtyOptions Utility(std::vector<std::string> args = {}) const {
    PtyOptions options = ProgramOptions("VLU.EXE", std::move(args));
    options.env.emplace_back("VANTOREL_RUNTIME_DIR", runtime_);
    options.working_directory = folder_.path();
    return options;
  }

 private:
  base::testing::TempFolder folder_{"vlu-e2e"};
  std::string runtime_;
};

}  // namespace vlu_test
