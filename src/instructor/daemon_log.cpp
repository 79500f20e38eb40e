#include "instructor/daemon_log.hpp"

#include <syslog.h>

#include <ostream>
#include <string>

namespace vantorel::vli {

DaemonLog LogToStream(std::ostream& err) {
  return [&err](bool, std::string_view message) {
    // Flushed at once: a supervisor reading the stream sees each line as it
    // happens, not when the daemon ends.
    err << "VLI.EXE: " << message << std::endl;
  };
}

DaemonLog LogToSyslog() {
  // The log's socket is opened at the first message, after the daemon has
  // closed what it inherited.
  openlog("VLI.EXE", LOG_PID, LOG_DAEMON);
  return [](bool fault, std::string_view message) {
    const std::string text(message);
    syslog(fault ? LOG_ERR : LOG_INFO, "%s", text.c_str());
  };
}

}  // namespace vantorel::vli
