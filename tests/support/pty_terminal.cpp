/*
 * Runs a program on a pseudo-terminal and plays the terminal for it without a background reader:
 * output is read and the program's end noticed only while a call such as Type, Pump or one of the
 * waits is running. These go through PumpOnce, which polls the pty master and a pidfd. What it
 * reads passes through Process to the sequence trackers and the emulator, and their answers queue
 * in pending_input_ with the typed bytes until the master takes them. Once Reap has the exit
 * status, the output left in the pty is drained.
 */
#include "support/pty_terminal.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantorel::test {
namespace {

using std::chrono::milliseconds;

[[noreturn]] void Fail(const std::string& what, int error = errno) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

// A deadline already past gives zero, so ppoll returns at once instead of rejecting a negative
// time. 1.5 s becomes 1 s and 500000000 ns.
timespec ToTimespec(PtyTerminal::Clock::duration d) {
  const auto ns = std::max<int64_t>(0, std::chrono::nanoseconds(d).count());
  return timespec{.tv_sec = static_cast<time_t>(ns / 1'000'000'000),
                  .tv_nsec = static_cast<long>(ns % 1'000'000'000)};
}

// Through syscall(2): glibc 2.36's <sys/pidfd.h> lacks extern "C" for C++.
int OpenPidfd(pid_t pid) {
  // The descriptor turns readable when the process ends, so one ppoll can watch for that and for
  // output.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

constexpr auto kTypeDeadline = std::chrono::seconds(5);
constexpr auto kKillDeadline = std::chrono::seconds(5);
constexpr size_t kReadChunk = 64 * 1024;
constexpr auto kRecheckInterval = std::chrono::milliseconds(10);

}  // namespace

PtyTerminal::PtyTerminal(PtyOptions options)
    : kitty_keyboard_(options.kitty_keyboard),
      follow_size_requests_(options.follow_size_requests),
      replies_(options.replies),
      emulator_(options.columns, options.rows, [this](std::string_view reply) { Reply(reply); }),
      last_output_at_(Clock::now()) {
  PtySpawnRequest request{
      .argv = std::move(options.argv),
      .environment = ChildEnvironment(options.env, options.unset_env),
      .working_directory = std::move(options.working_directory),
      .columns = options.columns,
      .rows = options.rows,
  };
  child_ = SpawnOnPty(request);
  const int pidfd = OpenPidfd(child_.pid);
  if (pidfd < 0) {
    // Saved first because kill and waitpid may change errno. The destructor does not run when the
    // constructor throws, so the child is killed and reaped here.
    const int error = errno;
    kill(child_.pid, SIGKILL);
    waitpid(child_.pid, nullptr, 0);
    Fail("pidfd_open", error);  // the pty's fds close with child_
  }
  pidfd_ = base::UniqueFd(pidfd);
}

PtyTerminal::~PtyTerminal() {
  if (!exit_status_) {
    // The child leads its own session, so its pid is also its process group's number; the negative
    // pid reaches descendants still in that group.
    kill(-child_.pid, SIGKILL);
    kill(child_.pid, SIGKILL);
    const auto end = Clock::now() + kKillDeadline;
    // Waits so that the killed child is reaped and leaves no zombie, but gives up after
    // kKillDeadline.
    while (!exit_status_ && Clock::now() < end) {
      pollfd p{.fd = pidfd_.get(), .events = POLLIN, .revents = 0};
      const timespec wait = ToTimespec(end - Clock::now());
      if (ppoll(&p, 1, &wait, nullptr) > 0) Reap();
    }
  }
}

void PtyTerminal::Type(std::string_view bytes) {
  if (!child_.master) throw std::logic_error("Type after HangUp");
  // Goes behind replies still queued, so the program gets everything in the order it was produced.
  pending_input_.append(bytes);
  WritePendingInput();
  const auto end = Clock::now() + kTypeDeadline;
  while (!pending_input_.empty()) {
    if (Clock::now() >= end)
      throw std::runtime_error("the program did not take typed input in 5 s");
    // Pumping reads output as well as writing input: a program blocked on a full pty would
    // otherwise never get round to reading what was typed.
    PumpOnce(end);
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& pred, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!pred()) {
    const auto now = Clock::now();
    // Ends early when no more output can come, and the predicate gets a last say either way.
    if (now >= end || !OutputCanGrow()) return pred();
    // A predicate may look at more than the screen (processor time, say), so
    // it is asked again at least this often even while no output comes.
    PumpOnce(std::min(end, now + kRecheckInterval));
  }
  return true;
}

bool PtyTerminal::WaitForText(std::string_view utf8, milliseconds deadline) {
  return WaitUntil([&] { return emulator_.ShowsText(utf8); }, deadline);
}

bool PtyTerminal::WaitForQuiet(milliseconds quiet, milliseconds deadline) {
  const auto start = Clock::now();
  const auto end = start + deadline;
  while (true) {
    // Quiet counts from the later of this call and the last output, so earlier silence does not
    // count. With quiet at 50 ms and one output 30 ms after the call, the wait succeeds at 80 ms
    // if the deadline allows.
    const auto quiet_from = std::max(start, last_output_at_) + quiet;
    const auto now = Clock::now();
    if (now >= quiet_from || !OutputCanGrow()) return true;
    if (now >= end) return false;
    PumpOnce(std::min(quiet_from, end));
  }
}

// Lasts the whole time even if the program ends meanwhile, unlike the waits.
void PtyTerminal::Pump(milliseconds for_at_most) {
  const auto end = Clock::now() + for_at_most;
  while (Clock::now() < end) PumpOnce(end);
}

// Does one poll and handles what is ready; it may return before `until`, so callers loop on their
// own deadline. True means this round's read brought output; bytes found by the drain after an
// exit do not count.
bool PtyTerminal::PumpOnce(Clock::time_point until) {
  pollfd fds[2];
  nfds_t count = 0;
  const bool reading = child_.master && !output_ended_;
  if (reading) {
    // POLLOUT is asked for only with input pending; a master with room is writable all the time
    // and would turn each wait into a busy loop.
    const short events = pending_input_.empty() ? POLLIN : (POLLIN | POLLOUT);
    fds[count++] = pollfd{.fd = child_.master.get(), .events = events, .revents = 0};
  }
  // The pidfd has index 1 behind the master, or 0 when the master is not polled, as after HangUp.
  const int pid_index = static_cast<int>(count);
  if (!exit_status_) fds[count++] = pollfd{.fd = pidfd_.get(), .events = POLLIN, .revents = 0};
  const timespec wait = ToTimespec(until - Clock::now());
  if (count == 0) {
    nanosleep(&wait, nullptr);  // nothing can happen; just let the time pass
    return false;
  }
  const int ready = ppoll(fds, count, &wait, nullptr);
  if (ready < 0) {
    if (errno == EINTR) return false;
    Fail("ppoll");
  }
  bool read_some = false;
  if (reading) {
    if (fds[0].revents & POLLOUT) WritePendingInput();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_some = ReadOutput();
  }
  if (!exit_status_ && (fds[pid_index].revents & POLLIN)) {
    Reap();
    // Output written between the read above and the program's end is still in the pty.
    if (exit_status_) Drain();
  }
  return read_some;
}

bool PtyTerminal::ReadOutput() {
  char buffer[kReadChunk];
  const ssize_t got = read(child_.master.get(), buffer, sizeof buffer);
  if (got > 0) {
    last_output_at_ = Clock::now();
    output_.append(buffer, static_cast<size_t>(got));
    Process(std::string_view(buffer, static_cast<size_t>(got)));
    return true;
  }
  if (got == 0 || errno == EIO) {
    output_ended_ = true;  // Linux: EIO once no slave fd is open anywhere
  } else if (errno != EAGAIN && errno != EINTR) {
    Fail("read from the pty");
  }
  return false;
}

void PtyTerminal::Process(std::string_view bytes) {
  // A reply or a resize takes effect where its sequence ends: the reply is
  // queued before the emulator sees the bytes after the query, so it goes
  // out ahead of the emulator's own answers to later queries, and the bytes
  // after a size request are shown at the new size.
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Both trackers get each byte in their own statement, with no short circuit between them,
    // because each keeps its place in a sequence that may be split across reads.
    const bool kitty_query = kitty_keyboard_ && kitty_.Feed(bytes[i]);
    const bool size_request = size_requests_seen_.Feed(bytes[i]);
    if (!kitty_query && !size_request) continue;
    // Feeds up to and including the sequence's last byte. For "ab", ESC, "[?ucd" the emulator gets
    // six bytes here, then the reply is queued, and "cd" follows after the loop.
    emulator_.Feed(bytes.substr(start, i + 1 - start));
    start = i + 1;
    if (kitty_query) Reply(kitty_.Reply());
    if (size_request) {
      const PtySize wanted{size_requests_seen_.columns(), size_requests_seen_.rows()};
      size_requests_.push_back(wanted);
      if (follow_size_requests_ && child_.master) Resize(wanted.columns, wanted.rows);
    }
  }
  emulator_.Feed(bytes.substr(start));
  WritePendingInput();
}

// Only queues and does not write, as it can be called from inside the emulator's Feed; Process
// writes once the emulator is done.
void PtyTerminal::Reply(std::string_view bytes) {
  switch (replies_) {
    case PtyOptions::Replies::kAtOnce:
      pending_input_.append(bytes);
      break;
    case PtyOptions::Replies::kHeld:
      held_replies_.append(bytes);
      break;
    case PtyOptions::Replies::kNever:
      break;
  }
}

// Releases what has gathered so far; the mode stays as it is, so later replies are held again.
void PtyTerminal::SendHeldReplies() {
  pending_input_ += held_replies_;
  held_replies_.clear();
  WritePendingInput();
}

void PtyTerminal::WritePendingInput() {
  while (!pending_input_.empty() && child_.master) {
    const ssize_t put = write(child_.master.get(), pending_input_.data(), pending_input_.size());
    if (put > 0) {
      // A write may take only part of the queue; the rest stays in order for the next round.
      pending_input_.erase(0, static_cast<size_t>(put));
    } else if (put < 0 && errno == EIO) {
      pending_input_.clear();  // nobody is left to read it
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      Fail("write to the pty");
    } else {
      return;  // the input queue is full; poll says when it has room
    }
  }
}

void PtyTerminal::Reap() {
  int status = 0;
  rusage usage{};
  pid_t got;
  do {
    // WNOHANG keeps this from blocking, and wait4 also gives the resource usage, which /proc no
    // longer offers once the child is reaped.
    got = wait4(child_.pid, &status, WNOHANG, &usage);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail("wait4");
  if (got == 0) return;  // not ended yet
  // From here on the pid may belong to another process, so the methods that send signals check
  // exit_status_ first.
  exit_status_ = status;
  exit_usage_ = usage;
  pidfd_.Reset();
}

// Reads what the program left in the pty before it ended.
void PtyTerminal::Drain() {
  // The slave descriptor held in child_ keeps the pty open, so the end shows as an empty
  // non-blocking read rather than EIO. That is why drained_after_exit_ has to record that reading
  // is done.
  while (child_.master && !output_ended_ && ReadOutput()) {
  }
  drained_after_exit_ = true;
}

bool PtyTerminal::OutputCanGrow() const {
  return child_.master && !output_ended_ && !(exit_status_ && drained_after_exit_);
}

std::optional<int> PtyTerminal::WaitExit(milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!exit_status_ && Clock::now() < end) PumpOnce(end);
  // Empty means the deadline passed. Otherwise the result is the raw wait status, to be taken
  // apart with WIFEXITED and WEXITSTATUS: exit code 3 arrives as 0x300.
  if (!exit_status_) return std::nullopt;
  Drain();
  return exit_status_;
}

void PtyTerminal::Resize(int columns, int rows) {
  emulator_.Resize(columns, rows);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (!child_.master) throw std::logic_error("Resize after HangUp");
  // The kernel sends SIGWINCH to the foreground process group if the size differs from the old
  // one.
  if (ioctl(child_.master.get(), TIOCSWINSZ, &size) < 0) Fail("TIOCSWINSZ");
}

PtySize PtyTerminal::Size() const {
  winsize size{};
  if (ioctl(child_.slave.get(), TIOCGWINSZ, &size) < 0) Fail("TIOCGWINSZ");
  return {size.ws_col, size.ws_row};
}

void PtyTerminal::Signal(int sig) {
  if (!exit_status_) kill(-child_.pid, sig);
}

// Closing the master makes the kernel hang up the terminal, which sends SIGHUP to the session
// leader. Afterwards Type and Resize throw and the waits for output end at once, while WaitExit
// still works through the pidfd.
void PtyTerminal::HangUp() {
  if (!child_.master) return;
  child_.master.Reset();
  pending_input_.clear();
}

termios PtyTerminal::ModesNow() const {
  termios modes{};
  if (tcgetattr(child_.slave.get(), &modes) < 0) Fail("tcgetattr (the terminal was hung up?)");
  return modes;
}

namespace {

// The processor time of every thread of a running process, in nanoseconds:
// the first field of each thread's schedstat, exact where /proc/PID/stat
// counts in clock ticks of 10 ms.
long long ThreadsCpuNanos(pid_t pid) {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream file(task.path() / "schedstat");
    long long on_cpu = 0;
    // A thread that ends between the listing and the read adds nothing.
    if (file >> on_cpu) total += on_cpu;
  }
  return total;
}

}  // namespace

// Sums the context switches of the threads alive now; the difference between two calls tells how
// often the program ran in between. The process must still exist, or the directory iterator
// throws.
long long PtyTerminal::ChildWakeUps() const {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(child_.pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream file(task.path() / "status");
    std::string line;
    while (std::getline(file, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total += std::stoll(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

double PtyTerminal::ChildCpuSeconds() const {
  // After the reaping the figures come from wait4, which also counts descendants the child had
  // waited for; the live path adds cutime and cstime to match.
  if (exit_status_) return Seconds(exit_usage_.ru_utime) + Seconds(exit_usage_.ru_stime);
  std::ifstream file("/proc/" + std::to_string(child_.pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces; the fields after it are
  // state(3) ... utime(14) stime(15) cutime(16) cstime(17).
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) throw std::runtime_error("cannot read /proc/<pid>/stat");
  std::istringstream fields(stat.substr(name_end + 1));
  std::string skip;
  // The text after the name starts at field 3, so eleven reads skip fields 3 to 13 and the next
  // one is utime.
  for (int field = 3; field < 14; ++field) fields >> skip;
  long long utime = 0, stime = 0, cutime = 0, cstime = 0;
  // utime and stime are read only to get past them; the finer per-thread sum stands in for them.
  // At 100 ticks a second, cutime and cstime of 250 together add 2.5 s.
  fields >> utime >> stime >> cutime >> cstime;
  if (!fields) throw std::runtime_error("cannot parse /proc/<pid>/stat");
  // The child's own time exactly; its ended children's as the kernel counts them.
  return static_cast<double>(ThreadsCpuNanos(child_.pid)) / 1e9 +
         static_cast<double>(cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace vantorel::test
