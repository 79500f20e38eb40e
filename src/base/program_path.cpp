/*
 * Resolves the /proc/self/exe link; readlink writes no closing null, so the string is built from
 * the length.
 */
#include "base/program_path.hpp"

#include <unistd.h>

#include <climits>

namespace vantorel::base {

std::string OwnProgramPath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace vantorel::base
