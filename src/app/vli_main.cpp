// VLI.EXE: the resident Instructor and its command line.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "instructor/instructor_commands.hpp"
#include "link/runtime_folder.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string folder =
      vantorel::link::RuntimeFolderPath([](const char* name) { return std::getenv(name); });
  return vli::RunInstructorCommand(args, folder, std::cout, std::cerr);
}
