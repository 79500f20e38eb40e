#include "link/runtime_folder.hpp"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantorel::link {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string RuntimeFolderPath(const std::function<const char*(const char*)>& lookup) {
  if (const char* folder = lookup("VANTOREL_RUNTIME_DIR"); Set(folder)) return folder;
  if (const char* xdg = lookup("XDG_RUNTIME_DIR"); Set(xdg)) return std::string(xdg) + "/vantorel";
  return "/tmp/vantorel-" + std::to_string(geteuid());
}

std::string SocketPath(const std::string& folder) {
  return folder + "/instructor.sock";
}

std::string LockPath(const std::string& folder) {
  return folder + "/instructor.lock";
}

base::Result<void, std::string> CheckRuntimeFolder(const std::string& folder, bool create) {
  if (folder.empty() || folder[0] != '/') {
    return base::Fail("the runtime folder '" + folder + "' is not an absolute path");
  }
  // A socket's path has to fit the address structure.
  if (SocketPath(folder).size() >= sizeof(sockaddr_un{}.sun_path)) {
    return base::Fail("the runtime folder '" + folder + "' is too long a path for a socket");
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) {
      return base::Fail("the runtime folder '" + folder +
                        "' cannot be used: " + std::strerror(errno));
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return base::Fail("the runtime folder '" + folder +
                        "' cannot be made: " + std::strerror(errno));
    }
    chmod(folder.c_str(), 0700);  // whatever the umask took away
    if (lstat(folder.c_str(), &st) != 0) {
      return base::Fail("the runtime folder '" + folder +
                        "' cannot be used: " + std::strerror(errno));
    }
  }
  if (!S_ISDIR(st.st_mode))
    return base::Fail("the runtime folder '" + folder + "' is not a folder");
  if (st.st_uid != geteuid()) {
    return base::Fail("the runtime folder '" + folder + "' belongs to another user");
  }
  if ((st.st_mode & 077) != 0) {
    return base::Fail("the runtime folder '" + folder +
                      "' can be entered by other users (it must be mode 0700)");
  }
  return {};
}

}  // namespace vantorel::link
