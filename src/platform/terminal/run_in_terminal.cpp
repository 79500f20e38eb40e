#include "platform/terminal/run_in_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/program_path.hpp"
#include "platform/pc/machine.hpp"
#include "platform/runtime/machine_settings.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vpc::term {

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
  machine.dos().SetProgramFile(base::OwnProgramPath());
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
