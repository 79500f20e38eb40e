#pragma once

#include <string>

namespace vantorel::base {

// The running program's own file, as the kernel names it; empty when it
// cannot be told.
std::string OwnProgramPath();

}  // namespace vantorel::base
