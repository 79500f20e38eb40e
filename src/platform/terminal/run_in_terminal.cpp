#include "platform/terminal/run_in_terminal.hpp"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/link/runtime_folder.hpp"
#include "platform/link/socket_instructor.hpp"
#include "platform/machine.hpp"
#include "platform/machine_settings.hpp"
#include "platform/multiplex.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vpc::term {
namespace {

// The running executable, as the kernel names it.
std::string OwnExecutable() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace

int RunInTerminal(const char* program_name, const std::function<void(Machine&)>& program) {
  const MachineSettingsResult settings =
      ReadMachineSettings([](const char* name) { return std::getenv(name); });
  if (!settings.settings) {
    std::fprintf(stderr, "%s: %s\n", program_name, settings.error.c_str());
    return 1;
  }
  TerminalHost::OpenResult terminal = TerminalHost::Open();
  if (!terminal.host) {
    std::fprintf(stderr, "%s: %s\n", program_name, terminal.error.c_str());
    return 1;
  }
  Machine machine(settings.settings->profile, *terminal.host);
  machine.dos().ConfigureDrives(settings.settings->drives);
  machine.dos().SetProgramFile(OwnExecutable());
  // A resident Instructor of this user answers through its socket.
  InstallResident(machine, std::make_shared<link::SocketInstructor>(
                               link::SocketPath(settings.settings->runtime_folder)));
  terminal.host->Attach(machine);
  int code = 0;
  try {
    program(machine);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  machine.RunExitChain();
  terminal.host->Finish(machine);
  return code;
}

}  // namespace vpc::term
