#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "instructor/instructor_run.hpp"

namespace vantorel::vli {

// The Instructor's command line: start SCHEMA, run SCHEMA -- COMMAND, stop, status, reload, signal.
// `runtime_folder` holds the socket; `hot_keys_for` makes run's hot keys. Each command prints one
// clear line (the status its lines) and answers the exit code: 0 done, 1 refused or failed.
int RunInstructorCommand(const std::vector<std::string>& args, const std::string& runtime_folder,
                         std::ostream& out, std::ostream& err,
                         const HotKeysFactory& hot_keys_for = {});

}  // namespace vantorel::vli
