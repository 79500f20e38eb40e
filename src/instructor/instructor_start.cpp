#include "instructor/instructor_start.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <utility>

#include "base/printable.hpp"
#include "base/program_path.hpp"
#include "base/unique_fd.hpp"
#include "instructor/daemon_log.hpp"
#include "instructor/descriptor_room.hpp"
#include "instructor/instructor_core.hpp"
#include "instructor/instructor_server.hpp"
#include "instructor/listen_socket.hpp"
#include "instructor/schema.hpp"
#include "link/ended_socket.hpp"
#include "link/runtime_folder.hpp"
#include "records/program_file_config.hpp"

namespace vantorel::vli {
namespace {

using base::UniqueFd;

// The lock is the Instructor's claim to be the one of this user: it is held
// for as long as the daemon lives and the kernel lets it go when the daemon
// dies in any way, so a socket whose lock is free is one an ended Instructor
// left behind. Answers the held lock, or why this start may not go on (a
// living Instructor holds it, or it cannot be taken at all).
base::Result<UniqueFd, std::string> TakeLock(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) {
    return base::Fail("cannot open the lock file '" + path + "': " + std::strerror(errno));
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return base::Fail("the Instructor is already resident (VLI.EXE stop ends it)");
    }
    return base::Fail("cannot lock '" + path + "': " + std::strerror(errno));
  }
  return fd;
}

// SIGTERM and SIGINT end the daemon and SIGHUP reloads its schema, all
// through descriptors its loop watches, so that it always removes its socket
// on the way out and a reload never breaks into a request. Blocked before the
// descriptors exist, none of them can end the daemon on the way there.
void BlockDaemonSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

UniqueFd SignalDescriptor(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : signals) sigaddset(&set, signal_number);
  return UniqueFd(signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
}

void DetachFromTerminal() {
  if (chdir("/") != 0) {
    // The root is always there; nothing depends on the folder.
  }
  UniqueFd null(open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null) {
    dup2(null.get(), STDIN_FILENO);
    dup2(null.get(), STDOUT_FILENO);
    dup2(null.get(), STDERR_FILENO);
    // Opened where a standard stream was closed, it now is that stream.
    if (null.get() <= STDERR_FILENO) static_cast<void>(null.Release());
  }
}

// Closes every descriptor the daemon inherited from whoever started it but
// the two it keeps, so that it holds no pipe or terminal of theirs open.
void CloseInheritedExcept(int a, int b) {
  if (a > b) std::swap(a, b);
  const unsigned first = STDERR_FILENO + 1;
  if (static_cast<unsigned>(a) > first) close_range(first, static_cast<unsigned>(a) - 1, 0);
  if (b > a + 1) close_range(static_cast<unsigned>(a) + 1, static_cast<unsigned>(b) - 1, 0);
  close_range(static_cast<unsigned>(b) + 1, ~0U, 0);
}

// Serves until SIGTERM, SIGINT or a stop request, saying in `log` what
// becomes of it, then lets the socket and the lock go.
void ServeUntilStopped(InstructorCore& core, UniqueFd listener, UniqueFd lock,
                       const std::string& schema_path, const std::string& socket_path,
                       const DaemonLog& log) {
  // The stop and reload signals are blocked by now: StartInstructor blocks
  // them for the foreground, the detached child before its daemon forks.
  InstructorServer::Options options;
  options.max_clients = RoomForConnections(InstructorServer::kDefaultMaxClients);
  // Every reload is told, whether a request or SIGHUP asked for it: a
  // refused one keeps the old pages, and the log says why.
  InstructorServer::ReloadFn reload = [read = ReloadFrom(schema_path), &log](InstructorCore& c) {
    base::Result<std::string, std::string> reloaded = read(c);
    log(!reloaded, reloaded ? reloaded.value() : reloaded.error());
    return reloaded;
  };
  InstructorServer server(core, std::move(listener), std::move(reload), options);
  server.StopWhenReadable(SignalDescriptor({SIGTERM, SIGINT}));
  server.ReloadWhenReadable(SignalDescriptor({SIGHUP}));
  server.Run();
  // The socket goes first and the lock next, so that a new start can follow
  // as soon as a stopping caller sees its connection close.
  unlink(socket_path.c_str());
  lock.Reset();
  server.CloseAll();
  log(false, "Instructor stopped");
}

[[noreturn]] void ServeDetached(InstructorCore& core, UniqueFd listener, UniqueFd lock,
                                const std::string& schema_path, const std::string& socket_path,
                                const std::string& resident) {
  DetachFromTerminal();
  CloseInheritedExcept(listener.get(), lock.get());
  signal(SIGPIPE, SIG_IGN);
  const DaemonLog log = LogToSyslog();
  log(false, resident);
  ServeUntilStopped(core, std::move(listener), std::move(lock), schema_path, socket_path, log);
  _exit(0);
}

// The lock the Instructor reports is the one its own program file carries.
// Without that record it does not start: the delivered values in its place
// would report a locked system as unlocked.
base::Result<vantorel::records::ConfigRecord, std::string> OwnProgramFileConfig() {
  using vantorel::records::ProgramFileConfigFault;
  auto config = vantorel::records::ReadProgramFileConfig(base::OwnProgramPath());
  if (config) return std::move(config).value();
  if (config.error().kind == ProgramFileConfigFault::Kind::kUnreadable) {
    return base::Fail("its program file " + base::OwnProgramPath() +
                      " cannot be read: " + config.error().reason + "; nothing was made resident");
  }
  return base::Fail("the configuration record of its program file " + base::OwnProgramPath() +
                    " is missing or damaged; nothing was made resident");
}

}  // namespace

std::string PagesText(const Schema& schema) {
  const int n = schema.PageCount();
  return std::to_string(n) + (n == 1 ? " page" : " pages");
}

InstructorServer::ReloadFn ReloadFrom(const std::string& schema_path) {
  return [schema_path](InstructorCore& c) -> base::Result<std::string, std::string> {
    const base::Result<Schema, std::string> loaded = LoadSchemaFile(schema_path);
    if (!loaded) {
      return base::Fail(SchemaFaultText(base::Printable(schema_path), loaded.error()) +
                        "; the Instructor keeps its pages");
    }
    c.Reload(*loaded);
    return "Instructor reloaded: " + PagesText(*loaded) + " from " + base::Printable(schema_path);
  };
}

base::Result<ReadyStart, std::string> PrepareStart(const std::string& schema_path,
                                                   const std::string& runtime_folder) {
  const base::Result<vantorel::records::ConfigRecord, std::string> config = OwnProgramFileConfig();
  if (!config) return base::Fail(config.error());
  char real[PATH_MAX];
  if (realpath(schema_path.c_str(), real) == nullptr) {
    return base::Fail("cannot read the schema '" + base::Printable(schema_path) +
                      "': " + std::strerror(errno));
  }
  base::Result<Schema, std::string> loaded = LoadSchemaFile(real);
  if (!loaded) {
    return base::Fail(SchemaFaultText(base::Printable(schema_path), loaded.error()) +
                      "; nothing was made resident");
  }
  if (base::Result<void, std::string> usable =
          vantorel::link::CheckRuntimeFolder(runtime_folder, true);
      !usable) {
    return base::Fail(usable.error());
  }
  base::Result<UniqueFd, std::string> lock = TakeLock(vantorel::link::LockPath(runtime_folder));
  if (!lock) return base::Fail(lock.error());
  const std::string socket_path = vantorel::link::SocketPath(runtime_folder);
  const base::Result<vantorel::link::SocketPathState, std::string> cleared =
      vantorel::link::ClearEndedSocket(socket_path);
  if (!cleared) return base::Fail(cleared.error());
  base::Result<UniqueFd, std::string> listener = ListenAt(socket_path);
  if (!listener) return base::Fail(listener.error());
  return ReadyStart{real,
                    std::move(loaded).value(),
                    config->TraineeLock == 0,
                    config->MenuKeyScan,
                    config->HelpKeyScan,
                    std::move(lock).value(),
                    socket_path,
                    std::move(listener).value(),
                    *cleared == vantorel::link::SocketPathState::kEndedSocketCleared,
                    *config};
}

namespace {

// What a start says once the Instructor is resident.
std::string ResidentText(const ReadyStart& ready) {
  return "Instructor resident with " + PagesText(ready.schema) + " from " +
         base::Printable(ready.schema_path) +
         (ready.stale_socket_cleared ? " (the socket of an ended Instructor was cleared)" : "");
}

// Forks the daemon and answers when it is resident: the starting process
// waits for its child only, which leaves the shell's session and forks the
// daemon, so that the daemon is no session leader and can never take a
// terminal.
int BecomeResident(ReadyStart ready, std::ostream& out, std::ostream& err) {
  InstructorCore core(ready.schema, ready.unlocked);
  out.flush();
  err.flush();
  const pid_t child = fork();
  if (child < 0) {
    unlink(ready.socket_path.c_str());
    err << "VLI.EXE: cannot become resident: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (child == 0) {
    setsid();
    BlockDaemonSignals();
    if (fork() == 0) {
      ServeDetached(core, std::move(ready.listener), std::move(ready.lock), ready.schema_path,
                    ready.socket_path, ResidentText(ready));
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  out << "VLI.EXE: " << ResidentText(ready) << "\n";
  return 0;
}

// Serves in this process, its messages on `err`, until it is stopped.
int ServeInForeground(ReadyStart ready, std::ostream& err) {
  InstructorCore core(ready.schema, ready.unlocked);
  signal(SIGPIPE, SIG_IGN);
  const DaemonLog log = LogToStream(err);
  log(false, ResidentText(ready));
  ServeUntilStopped(core, std::move(ready.listener), std::move(ready.lock), ready.schema_path,
                    ready.socket_path, log);
  return 0;
}

}  // namespace

int StartInstructor(const std::string& schema_path, const std::string& runtime_folder,
                    StartMode mode, std::ostream& out, std::ostream& err) {
  // In the foreground the signals that end or reload the Instructor are
  // blocked before its socket exists: one that comes before the loop is
  // there to watch it waits for the loop, instead of ending the process
  // with the socket left behind.
  if (mode == StartMode::kForeground) BlockDaemonSignals();
  base::Result<ReadyStart, std::string> ready = PrepareStart(schema_path, runtime_folder);
  if (!ready) {
    err << "VLI.EXE: " << ready.error() << "\n";
    return 1;
  }
  if (mode == StartMode::kForeground) return ServeInForeground(std::move(ready).value(), err);
  return BecomeResident(std::move(ready).value(), out, err);
}

}  // namespace vantorel::vli
