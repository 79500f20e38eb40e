#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel::vlfile {

// The vlfile program without its main(): `args` are the arguments after the
// program name. Returns the exit status: 0 done, 1 a fault in a file (named
// with its line where it has one), 2 a wrong command line.
int RunVlfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes beside `path` under another name and renames it over `path` only
// when every byte is written, so a failed run leaves no half a file.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

}  // namespace vantorel::vlfile
