#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unique_fd.hpp"

namespace vantorel::test {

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

// An Instructor (`program`, a copy of VLI.EXE) made resident from `schema`,
// written as `schema_file` in `folder`, with its runtime folder FOLDER/run;
// stopped when this goes. started() says how the start went.
class ResidentInstructor {
 public:
  ResidentInstructor(std::string program, const std::string& folder, const std::string& schema_file,
                     std::string_view schema)
      : program_(std::move(program)), runtime_(folder + "/run") {
    const std::string schema_path = folder + "/" + schema_file;
    std::ofstream(schema_path) << schema;
    started_ = Run({"start", schema_path});
  }
  ~ResidentInstructor() { Run({"stop"}); }
  ResidentInstructor(const ResidentInstructor&) = delete;
  ResidentInstructor& operator=(const ResidentInstructor&) = delete;

  const InstructorRun& started() const { return started_; }
  const std::string& runtime() const { return runtime_; }
  // The program run again with `args` on this runtime folder.
  InstructorRun Run(const std::vector<std::string>& args) const {
    return RunInstructorProgram(program_, args, runtime_);
  }

 private:
  std::string program_;
  std::string runtime_;
  InstructorRun started_;
};

}  // namespace vantorel::test
