// The real VLI.EXE: it becomes resident, answers its command line, clears
// what a killed daemon left, and is not disturbed by callers that misbehave.
// Each test has a runtime folder of its own and ends every daemon it made.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.hpp"
#include "e2e_paths.hpp"
#include "link/link_protocol.hpp"
#include "link/socket_instructor.hpp"
#include "program_run.hpp"
#include "records/comm_record.hpp"
#include "records/config_record.hpp"
#include "resident_instructor.hpp"
#include "support/host_file_bytes.hpp"
#include "support/raw_connect.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

// Counts line ends, so 1 means one complete line; text without a final newline counts one less.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

using test::RawConnect;

// Whether the peer closed `fd` (without sending anything) within `within`.
bool ClosedWithin(int fd, std::chrono::milliseconds within) {
  // A closed peer makes the socket readable with nothing to read, which recv reports as 0. A byte
  // that arrives gives n = 1 and so false. A reset counts as closed, since that is how a close
  // shows when the peer left bytes unread. With 0 ms this only looks at the present state.
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(within.count())) <= 0) return false;
  char byte = 0;
  const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// The tests look for these values again in the answers: two pages, two fields on page 2 and none
// on page 9, and the prefix AB that an exchanged record carries.
const char kSchema[] =
    "# a small application\n"
    "prefix AB\n"
    "disk C:\\DATA\\\n"
    "ram D:\\\n"
    "title 1 76\n"
    "page 2 MAIN\n"
    "field 1 5 20\n"
    "field 2 6 20\n"
    "page 9 HELP\n";

// Finds its daemons by who holds the lock file, not by remembered pids, so it also ends one that a
// failing test did not expect. Tests may replace runtime_ and lock_; the helpers and TearDown read
// them at each call.
class InstructorDaemon : public testing::Test {
 protected:
  void SetUp() override {
    // A daemon this test starts becomes this process's child once its
    // starter has gone, so that it can be reaped here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Only named here, not made: start has to create the folder itself, and some tests put
    // something else there first.
    runtime_ = base_ / "run";
    socket_ = runtime_ + "/instructor.sock";
    lock_ = runtime_ + "/instructor.lock";
    schema_ = base_ / "app.sch";
    WriteSchema(kSchema);
  }

  void TearDown() override {
    // First the polite way, then SIGKILL for a daemon that did not heed it, so that none outlives
    // its test and its folder.
    if (!HoldersOf(lock_).empty()) Vli({"stop"});
    for (pid_t pid : HoldersOf(lock_)) kill(pid, SIGKILL);
    WaitUntilNoDaemon();
    // waitpid gives 0 while the remaining children still run and -1 when there are none, so this
    // collects the ended ones and never blocks.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  // The text is written beside the schema and renamed over it, so the path never holds half a
  // text. The inner block closes the stream, and so flushes it, before the rename.
  void WriteSchema(const std::string& text) {
    const std::string temporary = schema_ + ".new";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << text;
    }
    std::filesystem::rename(temporary, schema_);
  }

  VliRun Vli(const std::vector<std::string>& args) {
    return RunProgram(BinPath("VLI.EXE"), args, runtime_);
  }
  // The same, killed if it has not ended within `deadline`.
  VliRun VliWithin(const std::vector<std::string>& args, Clock::duration deadline) {
    return RunProgram(BinPath("VLI.EXE"), args, runtime_, std::nullopt, deadline);
  }

  // Bounded wait for every daemon of this folder to be gone.
  bool WaitUntilNoDaemon() {
    // Each round also collects one ended child, since an adopted daemon stays a zombie until this
    // process waits for it. The result is false when a holder is left after 3 s.
    const auto until = Clock::now() + 3s;
    while (!HoldersOf(lock_).empty()) {
      if (Clock::now() > until) return false;
      waitpid(-1, nullptr, WNOHANG);
      poll(nullptr, 0, 5);
    }
    return true;
  }

  pid_t Daemon() {
    const std::vector<pid_t> pids = HoldersOf(lock_);
    EXPECT_EQ(pids.size(), 1u);
    return pids.empty() ? -1 : pids[0];
  }

  void Start() {
    const VliRun start = Vli({"start", schema_});
    ASSERT_EQ(start.exit, 0) << start.err;
  }

  test::TempFolder base_{"vli-daemon"};
  std::string runtime_;
  std::string socket_;
  std::string lock_;
  std::string schema_;
  std::optional<test::TempFolder> bin_;  // programs for another user, when made
};

TEST_F(InstructorDaemon, StartStatusSecondStartStopAndStatusAgain) {
  const VliRun start = Vli({"start", schema_});
  EXPECT_EQ(start.exit, 0) << start.err;
  EXPECT_EQ(start.err, "");
  EXPECT_EQ(Lines(start.out), 1) << start.out;
  EXPECT_TRUE(Contains(start.out, "Instructor resident with 2 pages from " + schema_)) << start.out;
  EXPECT_FALSE(Contains(start.out, "cleared")) << start.out;
  const pid_t daemon = Daemon();
  EXPECT_GT(daemon, 0);
  struct stat folder {};
  // The folder was made by start; the mask leaves the permission bits, which admit the owner only.
  ASSERT_EQ(lstat(runtime_.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  const VliRun status = Vli({"status"});
  EXPECT_EQ(status.exit, 0) << status.err;
  for (const char* line : {"Instructor resident: enabled", "prefix \"AB\", disk \"C:\\DATA\\\"",
                           "page 2 MAIN: field 1 at 5,20; field 2 at 6,20\n",
                           "page 9 HELP: no fields\n", "InstructorSignal 0,"}) {
    EXPECT_TRUE(Contains(status.out, line)) << line << " in:\n" << status.out;
  }

  const VliRun again = Vli({"start", schema_});
  EXPECT_EQ(again.exit, 1);
  EXPECT_EQ(Lines(again.err), 1) << again.err;
  EXPECT_TRUE(Contains(again.err, "already resident")) << again.err;
  EXPECT_EQ(Daemon(), daemon) << "the first daemon stays the one";

  const VliRun stop = Vli({"stop"});
  EXPECT_EQ(stop.exit, 0) << stop.err;
  EXPECT_TRUE(Contains(stop.out, "Instructor stopped")) << stop.out;
  EXPECT_TRUE(WaitUntilNoDaemon());
  EXPECT_FALSE(std::filesystem::exists(socket_)) << "the daemon takes its socket away";

  const VliRun after = Vli({"status"});
  EXPECT_EQ(after.exit, 1);
  EXPECT_TRUE(Contains(after.err, "not resident")) << after.err;
}

TEST_F(InstructorDaemon, BadSchemaLineIsRefusedWithItsNumberAndNothingIsResident) {
  // The first two lines are good, so the number in the message has to be 3, the line with field
  // 22.
  WriteSchema("title 1 76\npage 2 MAIN\nfield 22 5 20\n");
  const VliRun start = Vli({"start", schema_});
  EXPECT_EQ(start.exit, 1);
  EXPECT_EQ(start.out, "");
  EXPECT_EQ(Lines(start.err), 1) << start.err;
  EXPECT_TRUE(Contains(start.err, schema_ + ":3: ")) << start.err;
  EXPECT_TRUE(Contains(start.err, "nothing was made resident")) << start.err;
  EXPECT_TRUE(HoldersOf(lock_).empty());
  EXPECT_FALSE(std::filesystem::exists(socket_));

  const VliRun status = Vli({"status"});
  EXPECT_EQ(status.exit, 1);
  EXPECT_TRUE(Contains(status.err, "not resident")) << status.err;
}

// Bytes are compared unsigned: as a signed char, every byte of 0x80 and above would be negative
// and count as a control. UTF-8 text therefore passes, while ESC, BEL and DEL do not.
bool HasControlBytesBesidesLineEnds(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7f;
  });
}

// Whatever a path names besides a small schema text, `start` refuses at
// once in a line that fits the terminal, and leaves nothing resident.
TEST_F(InstructorDaemon, StartRefusesWhatIsNoSchemaFileAtOnceAndBriefly) {
  // Opening a FIFO to read waits for a writer, and none ever comes here, so a plain open would
  // hang.
  const std::string fifo = base_ / "fifo.sch";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = base_ / "folder.sch";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string large = base_ / "large.sch";
  {
    std::ofstream out(large, std::ios::binary);
    // Each comment line is 2 + 97 + 1 = 100 bytes, short enough by itself, and 20972 of them make
    // 2097200 bytes, just over the 2097152 of 2 MiB. Only the size is left as a reason to refuse.
    out << "title 1 76\n";
    const std::string comment = "# " + std::string(97, 'c') + "\n";
    for (int i = 0; i < 2 * 1024 * 1024 / 100 + 1; ++i) out << comment;
  }
  const std::string long_line = base_ / "long.sch";
  // The unnamed stream closes at the end of the statement, so the text is in the file before start
  // reads it.
  std::ofstream(long_line, std::ios::binary) << "title 1 76\n" << std::string(100000, 'X') << "\n";
  const std::string escape = base_ / "escape.sch";
  std::ofstream(escape, std::ios::binary) << "title 1 76\nram \x1b]0;owned\x07\n";

  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case table[] = {
      {"FIFO without a writer", fifo, "is a FIFO, not a regular file"},
      {"endless device", "/dev/zero", "is a device, not a regular file"},
      {"file of 2 MiB", large, "is larger than a schema file may be"},
      {"line of 100 KB", long_line, "long.sch:2: the line has 100000 bytes; at most 1000"},
      {"folder", folder, "is a folder, not a schema file"},
      {"escape sequence in a directory", escape, "escape.sch:2: character 5 (\\x1B) is a control"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    const VliRun start = VliWithin({"start", c.path}, 1s);
    EXPECT_FALSE(start.timed_out) << "still running after a second";
    EXPECT_EQ(start.exit, 1);
    EXPECT_EQ(start.out, "");
    EXPECT_LT(start.err.size(), 200u) << start.err.substr(0, 300);
    EXPECT_EQ(Lines(start.err), 1) << start.err.substr(0, 300);
    EXPECT_TRUE(Contains(start.err, c.reason)) << start.err.substr(0, 300);
    EXPECT_TRUE(Contains(start.err, "nothing was made resident")) << start.err.substr(0, 300);
    EXPECT_FALSE(HasControlBytesBesidesLineEnds(start.err)) << start.err.substr(0, 300);
    // A daemon left by one case would make the following ones fail as already resident.
    if (!HoldersOf(lock_).empty()) {
      ADD_FAILURE() << "an Instructor was made resident";
      Vli({"stop"});
      WaitUntilNoDaemon();
    }
  }
}

// A reload reads the schema inside the daemon's one loop: a schema that
// became a FIFO must neither hold that loop up nor end the daemon.
TEST_F(InstructorDaemon, ReloadOfASchemaThatBecameAFifoIsRefusedAndTheDaemonServesOn) {
  Start();
  ASSERT_EQ(unlink(schema_.c_str()), 0);
  ASSERT_EQ(mkfifo(schema_.c_str(), 0600), 0);

  const VliRun reload = VliWithin({"reload"}, 1s);
  EXPECT_FALSE(reload.timed_out) << "the reload was not answered within a second";
  EXPECT_EQ(reload.exit, 1) << reload.err;
  EXPECT_EQ(Lines(reload.err), 1) << reload.err;
  EXPECT_TRUE(Contains(reload.err, "is a FIFO, not a regular file")) << reload.err;
  EXPECT_TRUE(Contains(reload.err, "keeps its pages")) << reload.err;

  // An answer shows both that the loop is free again and that the pages read at the start are
  // still in place.
  const VliRun status = VliWithin({"status"}, 1s);
  EXPECT_FALSE(status.timed_out);
  EXPECT_EQ(status.exit, 0) << status.err;
  EXPECT_TRUE(Contains(status.out, "page 2 MAIN: field 1 at 5,20")) << status.out;

  const pid_t daemon = Daemon();
  // kill takes -1 as every process it may signal, so the test has to stop here when there is no
  // daemon.
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(kill(daemon, SIGTERM), 0);
  EXPECT_TRUE(WaitUntilNoDaemon()) << "SIGTERM did not end the daemon";
}

// edit changes the bytes of a copied program file in place; record is the offset at which its
// configuration record begins.
struct ProgramFileCase {
  const char* name;
  std::function<void(std::vector<char>& image, size_t record)> edit;
  bool starts;
  const char* status_says;  // what `status` answers afterwards
};

// The lock the Instructor reports comes from its program file's record; a
// file whose record cannot be found must not start it as an unlocked one.
TEST_F(InstructorDaemon, AProgramFileWithoutItsRecordIsRefusedAndALockedOneStartsLocked) {
  const std::vector<ProgramFileCase> cases = {
      {"record's marker overwritten",
       [](std::vector<char>& image, size_t record) {
         // The first six bytes of the record are what it is found by; without them an otherwise
         // whole file counts as having none.
         std::fill_n(image.begin() + static_cast<ptrdiff_t>(record), 6, '\0');
       },
       false, "not resident"},
      {"tail cut inside the record",
       [](std::vector<char>& image, size_t record) { image.resize(record + 100); }, false,
       "not resident"},
      {"tail with the record cut off",
       [](std::vector<char>& image, size_t record) { image.resize(record); }, false,
       "not resident"},
      {"trainee lock set",
       [](std::vector<char>& image, size_t record) {
         image[record + offsetof(vantorel::records::ConfigRecord, TraineeLock)] = 1;
       },
       true, "locked for trainee use"},
  };
  for (const ProgramFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempFolder bin("vli-daemon-bin");
    const std::string program = CopyOfInstructorProgram(bin.path(), c.edit);
    const VliRun start = RunProgram(program, {"start", schema_}, runtime_);
    // Asked through the unedited program, so the lock it reports comes from the running daemon and
    // not from the file of the caller.
    const VliRun status = Vli({"status"});
    if (c.starts) {
      EXPECT_EQ(start.exit, 0) << start.err;
      EXPECT_EQ(status.exit, 0) << status.err;
      EXPECT_TRUE(Contains(status.out, c.status_says)) << status.out;
      EXPECT_EQ(Vli({"stop"}).exit, 0);
      EXPECT_TRUE(WaitUntilNoDaemon());
      continue;
    }
    EXPECT_EQ(start.exit, 1);
    EXPECT_EQ(start.out, "");
    EXPECT_EQ(Lines(start.err), 1) << start.err;
    EXPECT_TRUE(Contains(start.err, "VLI.EXE: the configuration record of its program file " +
                                        program + " is missing or damaged"))
        << start.err;
    EXPECT_TRUE(HoldersOf(lock_).empty());
    EXPECT_FALSE(std::filesystem::exists(socket_));
    EXPECT_EQ(status.exit, 1);
    EXPECT_TRUE(Contains(status.err, c.status_says)) << status.err;
    if (!HoldersOf(lock_).empty()) Vli({"stop"});
    WaitUntilNoDaemon();
  }
}

// Runs VLI.EXE with `args` and the standard streams `closed` closed, as a
// starter that closed them would; its exit code.
int RunWithStreamsClosed(const std::vector<std::string>& args, const std::string& runtime,
                         const std::vector<int>& closed) {
  // The closes are carried out in the child before the program is run; this process keeps its own
  // streams.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> words = {BinPath("VLI.EXE")};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::string setting = "VANTOREL_RUNTIME_DIR=" + runtime;
  char* envp[] = {setting.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A death by signal counts as -1 too, like a failed spawn or wait, so it cannot pass for an exit
  // code.
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// readlink writes no terminating zero, so the length it returns bounds the text. A link that
// cannot be read gives an empty string.
std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The processes this one is the parent of: as the subreaper of its tests, a
// daemon its starter left behind among them.
std::vector<pid_t> OwnChildren() {
  // The kernel lists children by the thread that made them, so the lists of all threads are
  // joined.
  std::vector<pid_t> pids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t pid; children >> pid;) pids.push_back(pid);
  }
  return pids;
}

// Started with standard streams closed, the daemon still holds its lock and
// its socket, and its standard streams are /dev/null: a file it opens must
// not take a standard stream's number, to be clobbered when the daemon
// points the streams at /dev/null.
TEST_F(InstructorDaemon, StartedWithStandardStreamsClosedItKeepsItsLockSocketAndStreams) {
  // A newly opened file takes the lowest free number: with {0} closed, the first file opened would
  // become descriptor 0, and a later redirection of 0 to /dev/null would drop it. {0, 1, 2} leaves
  // room for three such files.
  const std::vector<std::vector<int>> closings = {{0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE(testing::PrintToString(closed));
    ASSERT_EQ(RunWithStreamsClosed({"start", schema_}, runtime_, closed), 0);
    // Answered: the daemon has set up its streams and serves.
    const VliRun status = Vli({"status"});
    EXPECT_EQ(status.exit, 0) << status.err;
    EXPECT_TRUE(Contains(status.out, "page 2 MAIN")) << status.out;
    // Looked up by parentage, because a daemon that lost its lock would be missing among the
    // holders of the lock.
    const std::vector<pid_t> daemons = OwnChildren();
    ASSERT_EQ(daemons.size(), 1u);
    const pid_t daemon = daemons[0];
    EXPECT_EQ(HoldersOf(lock_), std::vector<pid_t>{daemon}) << "the daemon holds its lock";
    for (int fd = 0; fd <= 2; ++fd) {
      EXPECT_EQ(LinkTarget("/proc/" + std::to_string(daemon) + "/fd/" + std::to_string(fd)),
                "/dev/null")
          << "fd " << fd;
    }
    const VliRun again = Vli({"start", schema_});
    EXPECT_TRUE(Contains(again.err, "already resident")) << again.err;
    EXPECT_EQ(Vli({"stop"}).exit, 0);
    // Daemons that lost their lock or socket cannot be stopped by command.
    for (pid_t pid : OwnChildren()) {
      // After SIGKILL the blocking wait is sure to return, and the next closing starts with no
      // child left to count.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}

TEST_F(InstructorDaemon, SocketOfAKilledDaemonIsClearedByTheNextStart) {
  Start();
  const pid_t daemon = Daemon();
  ASSERT_GT(daemon, 0);
  ASSERT_EQ(kill(daemon, SIGKILL), 0);
  ASSERT_TRUE(WaitUntilNoDaemon());
  ASSERT_TRUE(std::filesystem::exists(socket_)) << "a killed daemon cannot take its socket away";

  // Asking for the status does not clear the dead socket; the start after it still finds it and
  // says so.
  const VliRun dead = Vli({"status"});
  EXPECT_EQ(dead.exit, 1);
  EXPECT_TRUE(Contains(dead.err, "not resident")) << dead.err;

  const VliRun start = Vli({"start", schema_});
  EXPECT_EQ(start.exit, 0) << start.err;
  EXPECT_EQ(Lines(start.out), 1) << start.out;
  EXPECT_TRUE(Contains(start.out, "the socket of an ended Instructor was cleared")) << start.out;
  const VliRun status = Vli({"status"});
  EXPECT_EQ(status.exit, 0) << status.err;
  EXPECT_TRUE(Contains(status.out, "page 2 MAIN")) << status.out;
}

TEST_F(InstructorDaemon, ReloadTakesTheEditedSchemaAndRefusesABrokenEdit) {
  Start();
  // The new text shares no page with the old one, so a mix of both would show in the status.
  // reload is given no path; the daemon goes back to the schema it was started with.
  WriteSchema("title 1 76\npage 3 EDIT\nfield 4 10 11\n");
  const VliRun reload = Vli({"reload"});
  EXPECT_EQ(reload.exit, 0) << reload.err;
  EXPECT_TRUE(Contains(reload.out, "Instructor reloaded: 1 page from " + schema_)) << reload.out;
  VliRun status = Vli({"status"});
  EXPECT_TRUE(Contains(status.out, "page 3 EDIT: field 4 at 10,11\n")) << status.out;
  EXPECT_FALSE(Contains(status.out, "MAIN")) << status.out;

  WriteSchema("title 1 76\n\npage 3 edit\n");
  const VliRun broken = Vli({"reload"});
  EXPECT_EQ(broken.exit, 1);
  EXPECT_EQ(Lines(broken.err), 1) << broken.err;
  EXPECT_TRUE(Contains(broken.err, schema_ + ":3: ")) << broken.err;
  EXPECT_TRUE(Contains(broken.err, "keeps its pages")) << broken.err;
  status = Vli({"status"});
  EXPECT_EQ(status.exit, 0);
  EXPECT_TRUE(Contains(status.out, "page 3 EDIT: field 4 at 10,11\n")) << status.out;
}

TEST_F(InstructorDaemon, SignalShowsInStatus) {
  Start();
  const VliRun signal = Vli({"signal"});
  EXPECT_EQ(signal.exit, 0) << signal.err;
  EXPECT_EQ(Lines(signal.out), 1) << signal.out;
  const VliRun status = Vli({"status"});
  EXPECT_TRUE(Contains(status.out, "InstructorSignal 1,")) << status.out;
}

TEST_F(InstructorDaemon, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Start();
  // A copy of the program that the other user may run from wherever the
  // build lies.
  bin_.emplace("vli-daemon-bin");
  // The other user has to be able to enter the folder and to read and run the copy; otherwise the
  // program would not start and no refusal would be tested.
  ASSERT_EQ(chmod(bin_->path().c_str(), 0755), 0);
  const std::string program = *bin_ / "VLI.EXE";
  std::filesystem::copy_file(BinPath("VLI.EXE"), program);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);

  struct Case {
    mode_t base_mode;
    const char* refusal;
  };
  // With 0700 the other user cannot pass through the base folder, so the runtime folder is out of
  // reach. With 0755 it is seen, and refused because of its owner.
  for (const Case& c : {Case{0700, "cannot be used"}, Case{0755, "belongs to another user"}}) {
    ASSERT_EQ(chmod(base_.path().c_str(), c.base_mode), 0);
    const VliRun status = RunProgram(program, {"status"}, runtime_, kNobody);
    EXPECT_EQ(status.exit, 1) << status.err;
    EXPECT_EQ(status.out, "");
    EXPECT_TRUE(Contains(status.err, c.refusal)) << status.err;
    EXPECT_FALSE(Contains(status.err, "page 2")) << status.err;
  }
  EXPECT_EQ(Vli({"status"}).exit, 0) << "the owner is still served";
}

TEST_F(InstructorDaemon, GarbageAndAStalledRequestDoNotDelayAnotherCaller) {
  Start();
  base::UniqueFd garbage = RawConnect(socket_);
  ASSERT_TRUE(garbage);
  const char text[] = "hello, Instructor\n";
  // sizeof counts the closing zero of the literal, which is not sent. MSG_NOSIGNAL turns a peer
  // that has gone into an error instead of a SIGPIPE that would end the tests.
  ASSERT_EQ(send(garbage.get(), text, sizeof text - 1, MSG_NOSIGNAL),
            static_cast<ssize_t>(sizeof text - 1));
  EXPECT_TRUE(ClosedWithin(garbage.get(), 2s));
  garbage.Reset();

  const base::UniqueFd stalled = RawConnect(socket_);
  ASSERT_TRUE(stalled);
  const uint8_t half[] = {'V', 'L', 1};
  ASSERT_EQ(send(stalled.get(), half, sizeof half, MSG_NOSIGNAL), 3);

  const VliRun status = Vli({"status"});
  EXPECT_EQ(status.exit, 0) << status.err;
  EXPECT_TRUE(Contains(status.out, "page 2 MAIN")) << status.out;
  EXPECT_LT(status.took, 1s);
  // 0 ms asks for the state at this moment. Had the daemon dropped the stalled request before, the
  // quick status would prove nothing about serving beside one.
  EXPECT_FALSE(ClosedWithin(stalled.get(), 0ms))
      << "the status was answered while that request was open";
}

// How many sockets `pid` has open.
int SocketsOf(pid_t pid) {
  // The entries under fd are links, and a socket's reads "socket:" with its inode number; rfind
  // from position 0 tests for that beginning. The entries . and .. are no links and drop out. A
  // process that is gone counts 0.
  int count = 0;
  const std::string fd_folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(fd_folder.c_str());
  if (fds == nullptr) return 0;
  while (dirent* fd = readdir(fds)) {
    char target[256];
    const std::string link = fd_folder + "/" + fd->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)).rfind("socket:", 0) == 0) ++count;
  }
  closedir(fds);
  return count;
}

TEST_F(InstructorDaemon, ConnectionsThatSayNothingInEverySlotDoNotLockTheOwnerOut) {
  // The connections the daemon serves at once.
  constexpr int kSlots = 1024;
  // The test holds 1024 sockets of its own beside its other files, so it asks for 1024 + 64 = 1088
  // descriptors. The soft limit is raised before Start, because the daemon inherits it and has to
  // hold as many.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlim_t needed = kSlots + 64;
  if (limit.rlim_cur < needed) {
    if (limit.rlim_max < needed) GTEST_SKIP() << "the hard limit of open files is too low";
    limit.rlim_cur = needed;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  Start();
  const pid_t daemon = Daemon();
  ASSERT_GT(daemon, 0);
  // Kept to the end of the test, so no slot becomes free by a caller leaving.
  std::vector<base::UniqueFd> silent;
  for (int i = 0; i < kSlots; ++i) {
    silent.push_back(RawConnect(socket_));
    ASSERT_TRUE(silent.back()) << i;
  }
  // The attack is in place once the daemon holds them all beside its listener.
  const auto until = Clock::now() + 2s;
  while (SocketsOf(daemon) < kSlots + 1 && Clock::now() < until) poll(nullptr, 0, 5);
  // 1024 connections and the listener make 1025; with fewer a slot could be free, and the status
  // would show nothing.
  ASSERT_GE(SocketsOf(daemon), kSlots + 1) << "the daemon did not take every connection";

  // This caller is one more than the slots. As none of the silent ones leaves, the daemon itself
  // has to make room.
  const VliRun status = Vli({"status"});
  EXPECT_EQ(status.exit, 0) << status.err;
  EXPECT_TRUE(Contains(status.out, "page 2 MAIN")) << status.out;
  EXPECT_LT(status.took, 500ms);
}

// Many utilities at once, each with the one connection of its run and a
// record exchange (a pair of calls) on every key, beside peers that hold a
// connection and say nothing: one that never spoke, one that asked once and
// then idles, one that stalls in the middle of a request.
TEST_F(InstructorDaemon, TwoHundredFiftySixUtilitiesAtOnceAreEachServedOnEveryKey) {
  constexpr int kUtilities = 256;
  constexpr int kKeys = 20;
  Start();
  const base::UniqueFd never_spoke = RawConnect(socket_);
  ASSERT_TRUE(never_spoke);
  // A client that never connects again: its first connection has to last.
  base::Result<vantorel::link::LinkClient, vantorel::link::LinkClient::ConnectFailure> idle =
      vantorel::link::LinkClient::Connect(socket_, 2s);
  ASSERT_TRUE(idle) << idle.error().message;
  const auto check = [&] {
    // Uses the same connection each time and never makes a new one, so the second check, after all
    // the traffic, shows that the idle connection lasted.
    const auto answer = idle->Call(vantorel::link::Op::kInstallCheck, 0,
                                   vantorel::multiplex::kInstructorIdentity, 2s);
    return answer && answer->ax == vantorel::multiplex::kResident;
  };
  ASSERT_TRUE(check());
  const base::UniqueFd stalled = RawConnect(socket_);
  ASSERT_TRUE(stalled);
  // A real request cut after its third byte, so only the missing rest keeps it from being
  // answered.
  const std::vector<uint8_t> request = vantorel::link::EncodeRequest(
      vantorel::link::Op::kInstallCheck, 0, vantorel::multiplex::kInstructorIdentity);
  ASSERT_EQ(send(stalled.get(), request.data(), 3, MSG_NOSIGNAL), 3);

  // Counted by all the threads and checked after the join, so a fault gives one failure with a
  // number and not hundreds.
  std::atomic<int> not_found{0}, failed_calls{0}, wrong_records{0};
  // Every key waits for all the utilities, so that all of them hold their
  // connections at once and ask together.
  std::barrier key(kUtilities);
  const auto start = Clock::now();
  std::vector<std::thread> utilities;
  for (int u = 0; u < kUtilities; ++u) {
    utilities.emplace_back([&] {
      vantorel::link::SocketInstructor link(socket_);
      const std::optional<uint16_t> id =
          link.InstallCheck(vantorel::multiplex::kInstructorIdentity);
      if (!id) ++not_found;
      for (int k = 0; k < kKeys; ++k) {
        key.arrive_and_wait();
        // A thread without an Instructor still arrives at every key: the barrier waits for all
        // 256, and one that stayed away would hang the others.
        if (!id) continue;
        for (int call = 0; call < 2; ++call) {
          vantorel::records::CommRecordBytes record{};
          if (link.CallUser(*id, record) != 0) {
            ++failed_calls;
            continue;
          }
          // The prefix "AB" of the schema, as a length and its characters.
          if (record[0x010] != 2 || record[0x011] != 'A' || record[0x012] != 'B') ++wrong_records;
        }
      }
    });
  }
  // The threads use locals of this test by reference, and the counters are final only when all
  // have ended.
  for (std::thread& t : utilities) t.join();
  const auto took = Clock::now() - start;
  EXPECT_EQ(not_found, 0) << "utilities that found no Instructor";
  EXPECT_EQ(failed_calls, 0) << "exchanges that failed, of " << kUtilities * kKeys * 2;
  EXPECT_EQ(wrong_records, 0);
  EXPECT_LT(took, 30s);
  // A connection may idle between two requests for as long as this run takes, but half a request
  // is given up.
  EXPECT_TRUE(check()) << "the idle caller lost its connection";
  EXPECT_TRUE(ClosedWithin(stalled.get(), 3s)) << "the stalled request is dropped at its deadline";
}

// The utility's link to the real daemon, which is stopped or killed before
// the first call of a pair or between its two calls: that call fails, and
// the one after it finds no Instructor either.
TEST_F(InstructorDaemon, ADaemonStoppedOrKilledBeforeEitherCallOfAPairFailsThatCall) {
  struct Case {
    const char* name;
    bool kill;
    int before_call;
  };
  for (const Case& c :
       {Case{"stopped before the first call", false, 1},
        Case{"stopped between the calls", false, 2}, Case{"killed before the first call", true, 1},
        Case{"killed between the calls", true, 2}}) {
    SCOPED_TRACE(c.name);
    // Each round starts a daemon of its own; after a killed one this start also clears the socket
    // left behind.
    Start();
    vantorel::link::SocketInstructor link(socket_);
    const std::optional<uint16_t> id = link.InstallCheck(vantorel::multiplex::kInstructorIdentity);
    ASSERT_TRUE(id);
    ASSERT_TRUE(link.shares_record());
    vantorel::records::CommRecordBytes record{};
    // A whole pair first, as at the utility's start.
    ASSERT_EQ(link.CallUser(*id, record), 0);
    ASSERT_EQ(link.CallUser(*id, record), 0);
    // The pair is complete here, so the next call begins a new one. For the cases between the
    // calls that first call is made now, and the daemon ends with the pair half done.
    if (c.before_call == 2) {
      ASSERT_EQ(link.CallUser(*id, record), 0);
      EXPECT_EQ(record[0x010], 2) << "the schema's prefix AB";
    }
    if (c.kill) {
      ASSERT_EQ(kill(Daemon(), SIGKILL), 0);
    } else {
      ASSERT_EQ(Vli({"stop"}).exit, 0);
    }
    // A daemon still on its way out could answer, so the next call is made only when none is left.
    ASSERT_TRUE(WaitUntilNoDaemon());
    // A mark to tell an untouched record by: its first byte must still be 0x3C after the failed
    // call.
    record.fill(0x3C);
    EXPECT_EQ(link.CallUser(*id, record), vantorel::multiplex::kLinkFailed);
    EXPECT_EQ(record[0], 0x3C);
    EXPECT_EQ(link.CallUser(*id, record), vantorel::multiplex::kLinkFailed);
  }
}

TEST_F(InstructorDaemon, RuntimeFolderGivenAsALinkWithATrailingSlashIsRefused) {
  const std::string real = base_ / "real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), runtime_.c_str()), 0);
  lock_ = real + "/instructor.lock";  // where a daemon would hold its lock
  // With a trailing slash lstat follows the link and reports the folder behind it, so a check of
  // the path as given would take the link for a real folder.
  runtime_ += "/";
  const VliRun start = Vli({"start", schema_});
  EXPECT_EQ(start.exit, 1);
  EXPECT_EQ(start.out, "");
  EXPECT_EQ(Lines(start.err), 1) << start.err;
  EXPECT_TRUE(Contains(start.err, "is not a folder")) << start.err;
  EXPECT_TRUE(HoldersOf(lock_).empty());
  EXPECT_FALSE(std::filesystem::exists(real + "/instructor.sock"));
}

TEST_F(InstructorDaemon, AFileAtTheSocketPathIsLeftAsItIsAndStartRefuses) {
  ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
  const std::string kept = "the author's notes, not a socket\n";
  {
    std::ofstream out(socket_, std::ios::binary);
    out << kept;
  }
  // A socket left by an ended daemon is cleared away, but an ordinary file at that path makes
  // start refuse.
  const VliRun start = Vli({"start", schema_});
  EXPECT_EQ(start.exit, 1);
  EXPECT_EQ(start.out, "");
  EXPECT_EQ(Lines(start.err), 1) << start.err;
  EXPECT_TRUE(Contains(start.err, "is not a socket; it was left as it is")) << start.err;
  EXPECT_TRUE(HoldersOf(lock_).empty()) << "nothing was made resident";
  EXPECT_EQ(test::HostFileText(socket_), kept);
}

}  // namespace
}  // namespace vantorel::test
