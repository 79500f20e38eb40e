#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "instructor/instructor_run.hpp"

namespace vantorel::vli {

// The Instructor's command line: start [--foreground] SCHEMA, run SCHEMA -- COMMAND [ARG...],
// stop, status, reload, signal, and --help (-h) and --version before or after the command word.
// `runtime_folder` holds the socket; `hot_keys_for` makes run's hot keys. Help and the version go
// to `out` with exit code 0. A word the command line does not take is named on `err` with exit
// code 2. Otherwise each command prints one clear line (the status its lines) and answers 0 done,
// 1 refused or failed; run answers the application's own exit code.
int RunInstructorCommand(const std::vector<std::string>& args, const std::string& runtime_folder,
                         std::ostream& out, std::ostream& err,
                         const HotKeysFactory& hot_keys_for = {});

}  // namespace vantorel::vli
