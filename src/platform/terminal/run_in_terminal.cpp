#include "platform/terminal/run_in_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/program_path.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/machine_settings.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/terminal/signal_relay.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vantorel::vpc::term {

int RunInTerminal(const char* program_name, const std::function<void(Runtime&)>& program,
                  WindowSize* size_at_start) {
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
  runtime.dos().HoldSavesWhile(settings->hold_saves_while);
  runtime.dos().SetProgramFile(base::OwnProgramPath());
  // A signal that ends the program, or the terminal gone, unwinds it (see
  // HostEnd) out of whatever machine call it was in, during the start-up
  // queries as well: its files are given back before the process ends.
  const ProgramEnd end = runtime.Run([&] {
    terminal->Attach(pc);
    program(runtime);
  });
  if (end.signal != 0) SignalRelay::DieBy(end.signal);
  terminal->Finish(pc);
  if (size_at_start != nullptr) *size_at_start = terminal->SizeAtStart();
  return end.code;
}

}  // namespace vantorel::vpc::term
