#pragma once

#include <iosfwd>
#include <string>

namespace vantorel::vli {

// Checks the schema, takes the one-per-user lock, clears a socket an ended
// Instructor left behind, listens, and leaves a daemon serving the schema's
// record. Answers the exit code; the daemon carries on after it.
int StartInstructor(const std::string& schema_path, const std::string& runtime_folder,
                    std::ostream& out, std::ostream& err);

}  // namespace vantorel::vli
