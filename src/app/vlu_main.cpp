// VLU.EXE: the utility on the virtual PC, in the terminal it is started in.
#include <string>
#include <vector>

#include "platform/terminal/run_in_terminal.hpp"
#include "shell/utility.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> params(argv + 1, argv + argc);
  return vpc::term::RunInTerminal("VLU.EXE", [&params](vpc::Machine& machine) {
    vlu::Utility utility(machine);
    utility.Main(params);
  });
}
