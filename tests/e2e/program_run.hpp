#pragma once

// A program run with its standard output and error each in a pipe of their
// own, and the processes that hold a file open, for the tests of the
// programs' command lines and of the resident Instructor.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"

namespace vantorel::test {

using namespace std::chrono_literals;

struct VliRun {
  int exit = -1;
  std::string out;
  std::string err;
  std::chrono::steady_clock::duration took{};
  bool timed_out = false;  // still running at the deadline, and killed
};

// Runs `program` with `args` and VANTOREL_RUNTIME_DIR set to `runtime`,
// optionally as another user, and collects what it printed. A daemon it
// leaves behind lets go of the output as soon as it detaches. A program
// still running at `deadline` is killed.
inline VliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& runtime, std::optional<uid_t> as_user = std::nullopt,
                         std::chrono::steady_clock::duration deadline = 10s) {
  VliRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  base::UniqueFd out_read(out[0]), out_write(out[1]);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return run;
  base::UniqueFd err_read(err[0]), err_write(err[1]);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out_write.get(), STDOUT_FILENO);
    dup2(err_write.get(), STDERR_FILENO);
    setenv("VANTOREL_RUNTIME_DIR", runtime.c_str(), 1);
    if (as_user && (setgroups(0, nullptr) != 0 || setgid(*as_user) != 0 || setuid(*as_user) != 0)) {
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  out_write.Reset();
  err_write.Reset();
  base::UniqueFd* ends[2] = {&out_read, &err_read};
  pollfd fds[2] = {{out_read.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  const auto until = start + deadline;
  while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < until) {
    if (poll(fds, 2, 100) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ends[i]->Reset();
        fds[i].fd = -1;
      }
    }
  }
  out_read.Reset();
  err_read.Reset();
  int status = 0;
  pid_t ended = 0;
  while (child > 0 && (ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < until) {
    poll(nullptr, 0, 5);
  }
  run.took = std::chrono::steady_clock::now() - start;
  if (child > 0 && ended == 0) {
    run.timed_out = true;
    kill(child, SIGKILL);
    ended = waitpid(child, &status, 0);
  }
  if (ended == child) {
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return run;
}

// The processes that have `path` open: the daemon keeps its lock file open
// for as long as it lives.
inline std::vector<pid_t> HoldersOf(const std::string& path) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    const std::string fd_folder = std::string("/proc/") + entry->d_name + "/fd";
    DIR* fds = opendir(fd_folder.c_str());
    if (fds == nullptr) continue;
    while (dirent* fd = readdir(fds)) {
      char target[4096];
      const std::string link = fd_folder + "/" + fd->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) {
        pids.push_back(static_cast<pid_t>(pid));
        break;
      }
    }
    closedir(fds);
  }
  closedir(proc);
  return pids;
}

}  // namespace vantorel::test
