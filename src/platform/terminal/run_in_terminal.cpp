#include "platform/terminal/run_in_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/program_path.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/machine_settings.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vpc::term {

int RunInTerminal(const char* program_name, const std::function<void(Runtime&)>& program) {
  const base::Result<MachineSettings, std::string> settings =
      ReadMachineSettings([](const char* name) { return std::getenv(name); });
  if (!settings) {
    std::fprintf(stderr, "%s: %s\n", program_name, settings.error().c_str());
    return 1;
  }
  base::Result<std::unique_ptr<TerminalHost>, std::string> opened = TerminalHost::Open();
  if (!opened) {
    std::fprintf(stderr, "%s: %s\n", program_name, opened.error().c_str());
    return 1;
  }
  const std::unique_ptr<TerminalHost> terminal = std::move(opened).value();
  if (settings->key_release_ms)
    terminal->SetFirstRepeatWait(int64_t{*settings->key_release_ms} * 1000);
  Pc pc(settings->profile, *terminal);
  Runtime runtime(pc);
  runtime.dos().ConfigureDrives(settings->drives);
  runtime.host_memory().SetLimit(settings->host_memory_limit);
  runtime.dos().SetProgramFile(base::OwnProgramPath());
  terminal->Attach(pc);
  int code = 0;
  try {
    program(runtime);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  runtime.RunExitChain();
  terminal->Finish(pc);
  return code;
}

}  // namespace vpc::term
