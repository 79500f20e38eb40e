#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"

namespace vantorel::vlfile {

// The bytes of a file, or the reason it cannot be read ("cannot read X:
// no such file or directory").
base::Result<std::string, std::string> ReadFileWhole(const std::string& path);
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces `path` as the project's other saves do: a private temporary file
// beside it, flushed and renamed over it, so whoever reads the path sees
// the old file or the whole new one, and a failed run leaves no half a
// file. The error is the message to show ("cannot write X: permission
// denied").
base::Result<void, std::string> SaveFileWhole(const std::string& path, const std::string& bytes);
bool WriteFileWhole(const std::string& path, const std::string& bytes);

// "cannot VERB X: the reason errno gives", X made printable.
std::string CannotMessage(const char* verb, const std::string& path, int error_number);

}  // namespace vantorel::vlfile
