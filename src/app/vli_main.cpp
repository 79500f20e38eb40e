// VLI.EXE: the resident Instructor and its command line.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/standard_streams.hpp"
#include "hosted/instructor_popups.hpp"
#include "instructor/instructor_commands.hpp"
#include "link/runtime_folder.hpp"

using namespace vantorel;

int main(int argc, char** argv) {
  // The daemon's lock and socket must never be opened as a standard stream:
  // it points those at /dev/null when it detaches.
  base::OpenClosedStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string folder =
      vantorel::link::RuntimeFolderPath([](const char* name) { return std::getenv(name); });
  return vli::RunInstructorCommand(args, folder, std::cout, std::cerr, hosted::InstructorPopupsFor);
}
