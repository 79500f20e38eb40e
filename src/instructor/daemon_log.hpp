#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

namespace vantorel::vli {

// Where a serving Instructor says what happened to it (resident, reloaded,
// a reload refused, stopped): `fault` marks the refusals.
using DaemonLog = std::function<void(bool fault, std::string_view message)>;

// Lines "VLI.EXE: MESSAGE" on `err`, for an Instructor in the foreground.
DaemonLog LogToStream(std::ostream& err);
// The system log (the journal, where there is one), for a detached daemon
// that has no terminal to write to.
DaemonLog LogToSyslog();

}  // namespace vantorel::vli
