// VLU.EXE: the utility on the virtual PC, in the terminal it is started in.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/program_path.hpp"
#include "helpedit/edit_command.hpp"
#include "link/resident_handler.hpp"
#include "link/runtime_folder.hpp"
#include "link/socket_instructor.hpp"
#include "modify/modify_command.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/terminal/run_in_terminal.hpp"
#include "ramcopy/ram_command.hpp"
#include "records/program_file_config.hpp"
#include "startup/host_options.hpp"
#include "startup/utility.hpp"
#include "utilities/utilities_command.hpp"
#include "viewer/page_command.hpp"

using namespace vantorel;

int main(int argc, char** argv) {
  // The arguments as the shell split them; the utility joins them into the
  // command tail that DOS would hand it, and counts its parameters there.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> answered = vlu::AnswerHostOption(args, std::cout)) return *answered;
  // The program's initialised configuration is the record its own file holds.
  const vantorel::records::ConfigRecord config =
      vantorel::records::ReadProgramFileConfig(base::OwnProgramPath())
          .value_or(vantorel::records::DeliveredConfigRecord());
  const std::string socket = vantorel::link::SocketPath(
      vantorel::link::RuntimeFolderPath([](const char* name) { return std::getenv(name); }));
  vpc::term::WindowSize size{vlu::Utility::kMinimumColumns, vlu::Utility::kMinimumRows};
  const int code = vpc::term::RunInTerminal(
      "VLU.EXE",
      [&](vpc::Runtime& runtime) {
        // A resident Instructor of this user answers through its socket.
        vantorel::link::InstallResident(runtime.pc(),
                                        std::make_shared<vantorel::link::SocketInstructor>(socket));
        // The commands by word; a command joins the table when its subsystem has it.
        vlu::CommandTable commands;
        commands["EDIT"] = vlu::MakeCommand<vlu::EditCommand>();
        commands["RAM"] = vlu::MakeCommand<vlu::RamCommand>();
        commands["PAGE"] = vlu::MakeCommand<vlu::PageCommand>();
        commands["MODIFY"] = vlu::MakeCommand<vlu::ModifyCommand>();
        commands[vlu::kUtilitiesMenuWord] = vlu::MakeCommand<vlu::UtilitiesCommand>();
        vlu::Utility utility(runtime, std::move(commands), config);
        utility.Main(args);
      },
      &size);
  // The utility refused a screen this small in its own words; what to do
  // about it is the host's to say, once the terminal is the shell's again.
  if (size.columns < vlu::Utility::kMinimumColumns || size.rows < vlu::Utility::kMinimumRows) {
    std::fprintf(stderr,
                 "VLU.EXE: this terminal is %dx%d and the utility needs at least %dx%d; make the "
                 "window larger (in the terminal's settings, or with `resize -s %d %d`) and "
                 "start it again.\n",
                 size.columns, size.rows, vlu::Utility::kMinimumColumns, vlu::Utility::kMinimumRows,
                 vlu::Utility::kMinimumRows, vlu::Utility::kMinimumColumns);
  }
  return code;
}
