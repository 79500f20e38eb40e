#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vlfile/vlfile_files.hpp"

namespace vantorel::vlfile {

// The usage text --help prints.
extern const char* const kUsage;

// The vlfile program without its main(): `args` are the arguments after the
// program name. Returns the exit status: 0 done, 1 a fault in a file (named
// with its line where it has one) or a file that cannot be read or written,
// 2 a wrong command line (the wrong word named on `err`).
int RunVlfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vantorel::vlfile
