#include "instructor/instructor_commands.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <ostream>
#include <string_view>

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
    "usage: VLI.EXE start SCHEMA | run SCHEMA -- COMMAND [ARG...] | stop | status | reload |"
    " signal\n"
    "  start SCHEMA  check the schema file and make the Instructor resident\n"
    "  run SCHEMA -- COMMAND [ARG...]\n"
    "                the same, in this terminal, running COMMAND until it ends\n"
    "  stop          end the resident Instructor\n"
    "  status        show its pages, directories, state and flags\n"
    "  reload        read its schema file again\n"
    "  signal        set InstructorSignal for the page viewer\n";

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

}  // namespace

int RunInstructorCommand(const std::vector<std::string>& args, const std::string& runtime_folder,
                         std::ostream& out, std::ostream& err, const HotKeysFactory& hot_keys_for) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "start" && args.size() == 2) {
    return StartInstructor(args[1], runtime_folder, out, err);
  }
  if (command == "run" && args.size() >= 4 && args[2] == "--") {
    return RunWithInstructor(args[1], std::vector<std::string>(args.begin() + 3, args.end()),
                             runtime_folder, err, hot_keys_for);
  }
  if (args.size() == 1) {
    if (command == "stop") return Control(Op::kStop, runtime_folder, out, err);
    if (command == "status") return Control(Op::kStatus, runtime_folder, out, err);
    if (command == "reload") return Control(Op::kReload, runtime_folder, out, err);
    if (command == "signal") return Control(Op::kSignal, runtime_folder, out, err);
  }
  err << kUsage;
  return 1;
}

}  // namespace vantorel::vli
