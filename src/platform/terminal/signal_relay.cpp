#include "platform/terminal/signal_relay.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/dos/unfinished_saves.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr std::array<int, 6> kRelayed = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 5> kCrashes = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Every other signal whose default action ends the process would end it
// with the terminal still raw, so each is caught too, in one of two ways.
//
// Requests from outside to end (the user signals, the timers, I/O ready,
// power failure, the coprocessor stack fault and the real-time signals,
// all sent by another process or a timer the program never sets) come
// through the loop like SIGTERM: nothing is wrong with the program, so it
// ends in good order between two steps.
constexpr std::array<int, 8> kRelayedEnds = {SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM,
                                             SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};
// These cannot wait for the loop and are handled as crashes, in the handler:
// SIGQUIT is the user's way out of a program that may be stuck and no longer
// reach its loop; SIGXCPU comes to a program busy past its processor limit,
// shortly before the kernel kills it outright; SIGTRAP and SIGSYS are raised
// by the instruction that traps; SIGXFSZ and SIGPIPE by the write that went
// past the file size limit or into a pipe nobody reads, and the default
// action ends the program at that write, not some steps later. (The link's
// socket sends with MSG_NOSIGNAL, so a vanished peer is an error it reports
// and never a SIGPIPE.)
constexpr std::array<int, 6> kCrashEnds = {SIGQUIT, SIGXCPU, SIGTRAP, SIGSYS, SIGXFSZ, SIGPIPE};

// A signal the program was started with ignored would never end it, so it
// is left ignored: whoever started the program asked for that.
bool StartedIgnored(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

template <typename Each>
void ForEachRelayedEnd(Each each) {
  for (int sig : kRelayedEnds) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

// A signal handler receives no context, so the little it needs lives here,
// process-wide, set up before the handlers are installed. There is one
// terminal per process, hence one relay.
// What a fatal signal writes to give the terminal back.
struct Restore {
  int tty_fd = -1;
  termios modes{};
  std::array<char, 1024> bytes{};
  size_t length = 0;
};

struct HandlerState {
  std::atomic<int> pipe_write{-1};
  // Two restores, one of them armed (or none: -1): a new one is filled in
  // the other slot and then armed, so that re-arming leaves no moment in
  // which a fatal signal finds nothing to write.
  std::array<Restore, 2> restores{};
  std::atomic<int> armed{-1};
};

HandlerState& Shared() {
  static HandlerState state;
  return state;
}

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void OnRelayed(int sig) {
  const int saved_errno = errno;
  const int fd = Shared().pipe_write.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

void OnCrash(int sig) {
  // The program cannot unwind from here: the saves it had under way are
  // dropped at once, and the old files stay as they were.
  vpc::unfinished_saves::RemoveAll();
  HandlerState& s = Shared();
  if (const int armed = s.armed.exchange(-1); armed >= 0) {
    const Restore& restore = s.restores[static_cast<size_t>(armed)];
    WriteAll(restore.tty_fd, restore.bytes.data(), restore.length);
    tcsetattr(restore.tty_fd, TCSANOW, &restore.modes);
  }
  // The handler was installed to run once; the signal now takes its
  // default course (a core dump) from where it was raised.
  signal(sig, SIG_DFL);
  raise(sig);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

// Gives `sig` its default action back where the relay had caught it, and
// leaves one the program was started with ignored as it is.
void ResetIfHandled(int sig) {
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) == 0 &&
      (current.sa_handler == OnRelayed || current.sa_handler == OnCrash)) {
    signal(sig, SIG_DFL);
  }
}

// Lets `sig` take its default course now, even if it is blocked.
void RaiseWithDefaultAction(int sig) {
  signal(sig, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
}

}  // namespace

SignalRelay::SignalRelay() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    read_fd_ = base::UniqueFd(fds[0]);
    write_fd_ = base::UniqueFd(fds[1]);
  }
  Shared().pipe_write.store(write_fd_.get());
  for (int sig : kRelayed) Install(sig, OnRelayed, SA_RESTART);
  for (int sig : kCrashes) Install(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  ForEachRelayedEnd([](int sig) {
    if (!StartedIgnored(sig)) Install(sig, OnRelayed, SA_RESTART);
  });
  for (int sig : kCrashEnds) {
    if (!StartedIgnored(sig)) Install(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  }
}

SignalRelay::~SignalRelay() {
  for (int sig : kRelayed) signal(sig, SIG_DFL);
  for (int sig : kCrashes) signal(sig, SIG_DFL);
  ForEachRelayedEnd(ResetIfHandled);
  for (int sig : kCrashEnds) ResetIfHandled(sig);
  DisarmCrashRestore();
  // No handler writes to the pipe any more; the two ends close after this.
  Shared().pipe_write.store(-1);
}

std::vector<int> SignalRelay::Take() {
  std::vector<int> out;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = read(read_fd_.get(), buffer, sizeof buffer);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

void SignalRelay::ArmCrashRestore(int tty_fd, const termios& modes, const std::string& bytes) {
  HandlerState& s = Shared();
  const int next = s.armed.load() == 0 ? 1 : 0;
  Restore& restore = s.restores[static_cast<size_t>(next)];
  restore.tty_fd = tty_fd;
  restore.modes = modes;
  restore.length = std::min(bytes.size(), restore.bytes.size());
  std::memcpy(restore.bytes.data(), bytes.data(), restore.length);
  s.armed.store(next);
}

void SignalRelay::DisarmCrashRestore() {
  Shared().armed.store(-1);
}

void SignalRelay::StopSelf() {
  RaiseWithDefaultAction(SIGTSTP);
  // Continued: the relay takes SIGTSTP again.
  Install(SIGTSTP, OnRelayed, SA_RESTART);
}

void SignalRelay::DieBy(int sig) {
  RaiseWithDefaultAction(sig);
  _exit(128 + sig);
}

}  // namespace vantorel::vpc::term
