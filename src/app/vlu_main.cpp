// VLU.EXE: the utility on the virtual PC, in the terminal it is started in.
#include <string>
#include <vector>

#include "platform/records/program_file_config.hpp"
#include "platform/terminal/run_in_terminal.hpp"
#include "shell/utility.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  // The program's initialised configuration is the record its own file holds.
  const vpc::records::ConfigRecord config = vpc::records::ReadProgramFileConfig("/proc/self/exe")
                                                .value_or(vpc::records::DeliveredConfigRecord());
  return vpc::term::RunInTerminal("VLU.EXE", [&params, &config](vpc::Machine& machine) {
    vlu::Utility utility(machine, config);
    utility.Main(params);
  });
}
