// The Instructor in the foreground, as a supervisor runs it: its messages on
// standard error, SIGHUP reading the schema again (a broken one refused with
// its file and line, the pages kept), and SIGTERM or SIGINT ending it with
// its socket gone and its lock free. The detached daemon reloads on SIGHUP
// too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"
#include "e2e_paths.hpp"
#include "program_run.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

using Clock = std::chrono::steady_clock;

// VLI.EXE start --foreground SCHEMA as a child of the test, its standard
// error read as it comes.
class ForegroundInstructor {
 public:
  ForegroundInstructor(const std::string& schema, const std::string& runtime) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    err_ = base::UniqueFd(err[0]);
    base::UniqueFd err_write(err[1]);
    std::vector<std::string> words = {BinPath("VLI.EXE"), "start", "--foreground", schema};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err_write.get(), STDERR_FILENO);
      setenv("VANTOREL_RUNTIME_DIR", runtime.c_str(), 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~ForegroundInstructor() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Whether standard error has shown `text` (from what it printed after the
  // last wait that found its text) within `within`.
  bool WaitForErr(const std::string& text, std::chrono::milliseconds within = 5000ms) {
    const auto until = Clock::now() + within;
    for (;;) {
      if (const size_t at = err_text_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!ReadErrUntil(until)) return false;
    }
  }
  void Signal(int signal_number) const { kill(pid_, signal_number); }
  // Its exit status, once it has ended within `within`.
  std::optional<int> WaitExit(std::chrono::milliseconds within = 5000ms) {
    const auto until = Clock::now() + within;
    while (!status_ && Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else {
        poll(nullptr, 0, 5);
      }
    }
    return status_;
  }
  // Everything it wrote on standard error, up to its end.
  const std::string& Err() {
    const auto until = Clock::now() + 2000ms;
    while (ReadErrUntil(until)) {
    }
    return err_text_;
  }

 private:
  // Reads what standard error has by `until`; false once it has ended or
  // the time is up.
  bool ReadErrUntil(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !err_) return false;
    pollfd p{err_.get(), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return Clock::now() < until;
    char buffer[4096];
    const ssize_t n = read(err_.get(), buffer, sizeof buffer);
    if (n <= 0) {
      err_.Reset();
      return false;
    }
    err_text_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  base::UniqueFd err_;
  std::string err_text_;
  size_t seen_ = 0;
  std::optional<int> status_;
};

// Whether another process could take the lock now: it is free only once the
// Instructor that held it is gone.
bool LockIsFree(const std::string& path) {
  const base::UniqueFd fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) return true;
  return flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

class InstructorSignals : public testing::Test {
 protected:
  void SetUp() override {
    // A detached daemon becomes this process's child once its starter has
    // gone, so that it can be reaped here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    WriteSchema("title 1 76\npage 2 MAIN\n");
  }
  void TearDown() override {
    for (pid_t pid : HoldersOf(lock_)) kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  void WriteSchema(const std::string& text) {
    const std::string temporary = schema_ + ".new";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << text;
    }
    std::filesystem::rename(temporary, schema_);
  }
  std::string Status() { return RunProgram(BinPath("VLI.EXE"), {"status"}, runtime_).out; }

  TempFolder base_{"vli-signals"};
  std::string runtime_ = base_ / "run";
  std::string socket_ = runtime_ + "/instructor.sock";
  std::string lock_ = runtime_ + "/instructor.lock";
  std::string schema_ = base_ / "app.sch";
};

TEST_F(InstructorSignals, SighupReloadsTheForegroundInstructorAndKeepsItsPagesForABrokenSchema) {
  ForegroundInstructor vli(schema_, runtime_);
  ASSERT_TRUE(vli.WaitForErr("VLI.EXE: Instructor resident with 1 page from " + schema_ + "\n"));
  EXPECT_TRUE(Contains(Status(), "page 2 MAIN: no fields")) << Status();

  WriteSchema("title 1 76\npage 2 MAIN\nfield 1 5 20\npage 3 MORE\n");
  vli.Signal(SIGHUP);
  ASSERT_TRUE(vli.WaitForErr("VLI.EXE: Instructor reloaded: 2 pages from " + schema_ + "\n"));
  std::string status = Status();
  EXPECT_TRUE(Contains(status, "page 2 MAIN: field 1 at 5,20")) << status;
  EXPECT_TRUE(Contains(status, "page 3 MORE")) << status;

  // A broken line: the message names the file and the line, and the pages
  // stay those of the last good schema.
  WriteSchema("title 1 76\npage 2 MAIN\n\nfield 22 5 20\n");
  vli.Signal(SIGHUP);
  ASSERT_TRUE(vli.WaitForErr("VLI.EXE: " + schema_ + ":4: the field number must be"));
  ASSERT_TRUE(vli.WaitForErr("; the Instructor keeps its pages\n"));
  status = Status();
  EXPECT_TRUE(Contains(status, "page 2 MAIN: field 1 at 5,20")) << status;
  EXPECT_TRUE(Contains(status, "page 3 MORE")) << status;

  // A reload by request is told where the messages go as well.
  WriteSchema("title 1 76\npage 5 LAST\n");
  EXPECT_EQ(RunProgram(BinPath("VLI.EXE"), {"reload"}, runtime_).exit, 0);
  ASSERT_TRUE(vli.WaitForErr("VLI.EXE: Instructor reloaded: 1 page from " + schema_ + "\n"));

  vli.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(vli.WaitExit(), 0));
}

TEST_F(InstructorSignals, SigtermAndSigintEndTheForegroundInstructorWithNothingLeftHeld) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    ForegroundInstructor vli(schema_, runtime_);
    ASSERT_TRUE(vli.WaitForErr("Instructor resident with 1 page")) << signal_number;
    ASSERT_TRUE(std::filesystem::exists(socket_));
    EXPECT_FALSE(LockIsFree(lock_));
    vli.Signal(signal_number);
    EXPECT_TRUE(ExitedWith(vli.WaitExit(), 0)) << signal_number;
    EXPECT_TRUE(Contains(vli.Err(), "VLI.EXE: Instructor stopped\n")) << vli.Err();
    EXPECT_FALSE(std::filesystem::exists(socket_)) << signal_number;
    EXPECT_TRUE(LockIsFree(lock_)) << signal_number;
    const VliRun status = RunProgram(BinPath("VLI.EXE"), {"status"}, runtime_);
    EXPECT_TRUE(Contains(status.err, "not resident")) << status.err;
  }
}

TEST_F(InstructorSignals, SighupReloadsTheDetachedDaemon) {
  const VliRun start = RunProgram(BinPath("VLI.EXE"), {"start", schema_}, runtime_);
  ASSERT_EQ(start.exit, 0) << start.err;
  const std::vector<pid_t> daemon = HoldersOf(lock_);
  ASSERT_EQ(daemon.size(), 1u);

  WriteSchema("title 1 76\npage 2 MAIN\npage 3 MORE\n");
  kill(daemon[0], SIGHUP);
  // The reload is told to the system log; the status shows it was taken.
  const auto until = Clock::now() + 5s;
  std::string status;
  while (!Contains(status = Status(), "page 3 MORE") && Clock::now() < until) {
    poll(nullptr, 0, 10);
  }
  EXPECT_TRUE(Contains(status, "page 3 MORE")) << status;
  EXPECT_EQ(HoldersOf(lock_), daemon) << "the daemon lives on after SIGHUP";
  EXPECT_EQ(RunProgram(BinPath("VLI.EXE"), {"stop"}, runtime_).exit, 0);
}

}  // namespace
}  // namespace vantorel::test
