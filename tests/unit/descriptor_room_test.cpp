// How many connections the daemon takes for the descriptors it may open:
// the soft limit raised toward the hard one, and fewer connections where
// even the hard limit is lower than they need.
#include "instructor/descriptor_room.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vantorel::vli {
namespace {

struct LimitCase {
  const char* name;
  rlim_t soft, hard;  // before; 0: as the test process has it
  size_t wanted;
  size_t room;        // the answer
  rlim_t soft_after;  // the soft limit it leaves
};

// Runs one case in a child, so that the limits of the test process stay as
// they are; the child's report, or why it could not run.
std::string RunInChild(const LimitCase& c) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(pipe_fds[0]);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = c.soft;
    if (c.hard != 0) limit.rlim_max = c.hard;
    std::string report;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      report = "the limits could not be set";
    } else {
      const size_t room = RoomForConnections(c.wanted);
      getrlimit(RLIMIT_NOFILE, &limit);
      report = "room " + std::to_string(room) + ", soft limit " + std::to_string(limit.rlim_cur);
    }
    if (write(pipe_fds[1], report.data(), report.size()) < 0) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string report;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  return report;
}

TEST(DescriptorRoom, TheSoftLimitIsRaisedAsFarAsTheConnectionsNeedAndTheHardLimitAllows) {
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_max != RLIM_INFINITY && own.rlim_max < 1024 + kOwnDescriptors) {
    GTEST_SKIP() << "the hard limit of open files is only " << own.rlim_max;
  }
  const LimitCase cases[] = {
      {"a low soft limit is raised", 64, 0, 1024, 1024, 1024 + kOwnDescriptors},
      {"a high soft limit stays", 1024 + kOwnDescriptors + 5, 0, 1024, 1024,
       1024 + kOwnDescriptors + 5},
      {"a hard limit below the need gives fewer", 40, 100, 1024, 100 - kOwnDescriptors, 100},
      {"a hard limit that leaves nothing gives one", 16, 16, 1024, 1, 16},
      {"few wanted, few raised", 20, 0, 10, 10, 10 + kOwnDescriptors},
  };
  for (const LimitCase& c : cases) {
    EXPECT_EQ(RunInChild(c),
              "room " + std::to_string(c.room) + ", soft limit " + std::to_string(c.soft_after))
        << c.name;
  }
}

}  // namespace
}  // namespace vantorel::vli
