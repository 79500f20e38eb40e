#include "instructor/instructor_commands.hpp"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>

#include "base/version.hpp"
#include "instructor/instructor_run.hpp"
#include "instructor/instructor_start.hpp"
#include "link/link_client.hpp"
#include "link/runtime_folder.hpp"

namespace vantorel::vli {
namespace {

using vantorel::link::LinkClient;
using vantorel::link::Op;

constexpr std::chrono::milliseconds kControlDeadline{3000};

constexpr std::string_view kUsage =
    "usage: VLI.EXE start [--foreground] SCHEMA\n"
    "       VLI.EXE run SCHEMA -- COMMAND [ARG...]\n"
    "       VLI.EXE stop | status | reload | signal\n"
    "       VLI.EXE --help | --version\n"
    "  start SCHEMA  check the schema file and make the Instructor resident\n"
    "    -f, --foreground\n"
    "                serve in this process instead, with messages on standard error,\n"
    "                until SIGTERM or SIGINT (or stop) ends it\n"
    "  run SCHEMA -- COMMAND [ARG...]\n"
    "                the same, in this terminal, running COMMAND until it ends\n"
    "  stop          end the resident Instructor\n"
    "  status        show its pages, directories, state and flags\n"
    "  reload        read its schema file again (SIGHUP to the Instructor does the same)\n"
    "  signal        set InstructorSignal for the page viewer\n"
    "  -h, --help    show this help\n"
    "  --version     show the program's version\n";

// Exit status of a command line that names no command the Instructor has,
// or an option or word a command does not take.
constexpr int kUsageError = 2;

int Control(Op op, const std::string& runtime_folder, std::ostream& out, std::ostream& err) {
  // A folder that is not there holds no Instructor; one that is not this
  // user's own is not trusted at all.
  struct stat st {};
  if (lstat(runtime_folder.c_str(), &st) != 0 && errno == ENOENT) {
    err << "VLI.EXE: the Instructor is not resident\n";
    return 1;
  }
  if (const base::Result<void, std::string> usable =
          vantorel::link::CheckRuntimeFolder(runtime_folder, false);
      !usable) {
    err << "VLI.EXE: " << usable.error() << "\n";
    return 1;
  }
  base::Result<LinkClient, LinkClient::ConnectFailure> connected =
      LinkClient::Connect(vantorel::link::SocketPath(runtime_folder), kControlDeadline);
  if (!connected) {
    if (connected.error().kind == LinkClient::ConnectError::kNotResident) {
      err << "VLI.EXE: the Instructor is not resident\n";
    } else {
      err << "VLI.EXE: cannot reach the Instructor: " << connected.error().message << "\n";
    }
    return 1;
  }
  LinkClient& client = *connected;
  const auto response = client.Call(op, 0, {}, kControlDeadline);
  if (!response) {
    err << "VLI.EXE: the Instructor " << vantorel::link::LinkFaultText(response.error()) << "\n";
    return 1;
  }
  const std::string text(response->payload.begin(), response->payload.end());
  switch (op) {
    case Op::kStatus:
      out << text;
      return 0;
    case Op::kReload:
      if (response->ax != 0) {
        err << "VLI.EXE: " << text << "\n";
        return 1;
      }
      out << "VLI.EXE: " << text << "\n";
      return 0;
    case Op::kSignal:
      out << "VLI.EXE: InstructorSignal set\n";
      return 0;
    case Op::kStop:
      if (!client.WaitForClose(kControlDeadline)) {
        err << "VLI.EXE: the Instructor took the stop but has not ended yet\n";
        return 1;
      }
      out << "VLI.EXE: Instructor stopped\n";
      return 0;
    default:
      return 1;
  }
}

// The words of a command line as getopt_long reads them, with the program's
// name before them.
class Argv {
 public:
  explicit Argv(const std::vector<std::string>& words) : words_{"VLI.EXE"} {
    words_.insert(words_.end(), words.begin(), words.end());
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }
  const std::string& operator[](int i) const { return words_[static_cast<size_t>(i)]; }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

int UsageError(std::ostream& err, const std::string& what) {
  err << "VLI.EXE: " << what << "\nTry 'VLI.EXE --help' for the commands and their options.\n";
  return kUsageError;
}

enum : int { kHelp = 'h', kForeground = 'f', kVersion = 1000 };

// The options of one level of the command line (the program's own before
// the command word, or a command's after it), read from words[first] on up
// to the first operand: getopt_long in its order-keeping mode ('+'), so that
// neither a run's COMMAND nor its options are ever taken for the Instructor's.
struct Options {
  bool help = false;
  bool version = false;
  bool foreground = false;
  int next = 0;                    // the first operand's index
  std::optional<std::string> bad;  // the word that is no option here
};

Options ReadOptions(Argv& words, int first, const char* short_options, const option* long_options) {
  Options read;
  // Reset in full (GNU's 0), as a second command line in one process needs.
  optind = 0;
  opterr = 0;
  const int argc = words.argc() - first + 1;
  char** argv = words.argv() + first - 1;
  for (;;) {
    const int got = getopt_long(argc, argv, short_options, long_options, nullptr);
    if (got == -1) break;
    switch (got) {
      case kHelp:
        read.help = true;
        break;
      case kVersion:
        read.version = true;
        break;
      case kForeground:
        read.foreground = true;
        break;
      default:
        // A long option is named as it was written; a short one may be one
        // of a cluster, and is named alone.
        if (const std::string& passed = words[first - 2 + optind];
            optopt == 0 || (passed.starts_with("--") && passed.find('=') != std::string::npos)) {
          read.bad = passed;
        } else {
          read.bad = std::string("-") + static_cast<char>(optopt);
        }
        read.next = first - 1 + optind;
        return read;
    }
  }
  read.next = first - 1 + optind;
  return read;
}

constexpr option kProgramOptions[] = {
    {"help", no_argument, nullptr, kHelp}, {"version", no_argument, nullptr, kVersion}, {}};
constexpr option kStartOptions[] = {
    {"help", no_argument, nullptr, kHelp}, {"foreground", no_argument, nullptr, kForeground}, {}};
constexpr option kCommandOptions[] = {{"help", no_argument, nullptr, kHelp}, {}};

}  // namespace

int RunInstructorCommand(const std::vector<std::string>& args, const std::string& runtime_folder,
                         std::ostream& out, std::ostream& err, const HotKeysFactory& hot_keys_for) {
  Argv words(args);
  const Options program = ReadOptions(words, 1, "+h", kProgramOptions);
  if (program.bad) return UsageError(err, "unknown option '" + *program.bad + "'");
  if (program.help) {
    out << kUsage;
    return 0;
  }
  if (program.version) {
    out << "VLI.EXE (" << base::kPackageName << ") " << base::kVersion << "\n";
    return 0;
  }
  if (program.next >= words.argc()) return UsageError(err, "no command given");
  const std::string command = words[program.next];
  const int after = program.next + 1;
  static const std::map<std::string, Op, std::less<>> kControls = {{"stop", Op::kStop},
                                                                   {"status", Op::kStatus},
                                                                   {"reload", Op::kReload},
                                                                   {"signal", Op::kSignal}};
  const auto control = kControls.find(command);
  if (command != "start" && command != "run" && control == kControls.end()) {
    return UsageError(err, "unknown command '" + command + "'");
  }
  const Options options = command == "start" ? ReadOptions(words, after, "+hf", kStartOptions)
                                             : ReadOptions(words, after, "+h", kCommandOptions);
  if (options.bad) {
    return UsageError(err, "unknown option '" + *options.bad + "' for " + command);
  }
  if (options.help) {
    out << kUsage;
    return 0;
  }
  // getopt_long has passed over a "--" that ends the options; a run's own
  // "--" comes after its SCHEMA, where the options have already ended.
  const int operands = words.argc() - options.next;
  const auto extra = [&](int at) {
    return UsageError(err, "unexpected '" + words[at] + "' after " + command);
  };
  if (command == "start") {
    if (operands == 0) return UsageError(err, "start needs a SCHEMA file");
    if (operands > 1) return extra(options.next + 1);
    return StartInstructor(words[options.next], runtime_folder,
                           options.foreground ? StartMode::kForeground : StartMode::kDetached, out,
                           err);
  }
  if (command == "run") {
    if (operands == 0) return UsageError(err, "run needs a SCHEMA file, -- and a COMMAND");
    if (operands == 1 || words[options.next + 1] != "--") {
      return UsageError(err, operands == 1 ? "run needs -- and a COMMAND after its SCHEMA"
                                           : "'" + words[options.next + 1] +
                                                 "' where run wants -- before its COMMAND");
    }
    if (operands == 2) return UsageError(err, "run needs a COMMAND after --");
    const auto from = args.end() - (operands - 2);
    return RunWithInstructor(words[options.next], std::vector<std::string>(from, args.end()),
                             runtime_folder, err, hot_keys_for);
  }
  if (operands > 0) return extra(options.next);
  return Control(control->second, runtime_folder, out, err);
}

}  // namespace vantorel::vli
