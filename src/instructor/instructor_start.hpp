#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "base/result.hpp"
#include "base/unique_fd.hpp"
#include "instructor/instructor_server.hpp"
#include "instructor/schema.hpp"
#include "records/config_record.hpp"

namespace vantorel::vli {

// What a start makes ready before it becomes resident: the schema read, the
// lock held and the socket listening, with the hot keys its program file sets.
struct ReadyStart {
  std::string schema_path;  // absolute, for the reloads of a daemon in "/"
  Schema schema;
  bool unlocked = false;
  uint8_t menu_key_scan = 0;
  uint8_t help_key_scan = 0;
  base::UniqueFd lock;
  std::string socket_path;
  base::UniqueFd listener;
  bool stale_socket_cleared = false;
  vantorel::records::ConfigRecord config;  // of its own program file
};

// Everything a start checks and takes before the Instructor serves: its own
// program file's configuration, the schema, the runtime folder, the one-per-
// user lock and the socket (an ended Instructor's cleared first).
base::Result<ReadyStart, std::string> PrepareStart(const std::string& schema_path,
                                                   const std::string& runtime_folder);
// The reload of a resident Instructor: the schema at `schema_path` read again.
InstructorServer::ReloadFn ReloadFrom(const std::string& schema_path);
// "1 page", "3 pages".
std::string PagesText(const Schema& schema);

// A detached daemon, or one that serves in the starting process (under a
// supervisor, or to watch it) with its messages on standard error.
enum class StartMode { kDetached, kForeground };

// Checks the schema, takes the one-per-user lock, clears a socket an ended
// Instructor left behind, listens, and serves the schema's record: detached,
// answering the exit code while the daemon carries on after it, or in the
// foreground, answering when SIGTERM, SIGINT or a stop request has ended it.
// Either way SIGHUP reads the schema again.
int StartInstructor(const std::string& schema_path, const std::string& runtime_folder,
                    StartMode mode, std::ostream& out, std::ostream& err);

}  // namespace vantorel::vli
