#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vantorel::vli {

// Makes the Instructor resident for `schema_path` as a start does (the same
// checks, lock and socket), but in the foreground: it serves the socket
// while it hosts `command` in the user's terminal, and stops when the
// command ends. Answers the command's status as a shell gives it; a signal
// that ends the host ends the command too, and then the host by it.
int RunWithInstructor(const std::string& schema_path, const std::vector<std::string>& command,
                      const std::string& runtime_folder, std::ostream& err);

}  // namespace vantorel::vli
