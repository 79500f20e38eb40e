#include "link/runtime_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd.hpp"

namespace vantorel::link {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// "/run/x//" as "/run/x"; the root stays "/".
std::string WithoutTrailingSlashes(const std::string& path) {
  const size_t last = path.find_last_not_of('/');
  return last == std::string::npos ? "/" : path.substr(0, last + 1);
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
  // A trailing slash makes the system look through a symbolic link to what
  // it points at, so the name is taken without one, and the folder is then
  // examined through a descriptor opened without following a link: what is
  // checked is the very folder that was opened, not a name looked up again.
  const std::string name = WithoutTrailingSlashes(folder);
  const auto refused = [&folder](const std::string& why) {
    return base::Fail("the runtime folder '" + folder + "' " + why);
  };
  base::UniqueFd fd(open(name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd && errno == ENOENT && create) {
    const bool made = mkdir(name.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
      return refused(std::string("cannot be made: ") + std::strerror(errno));
    }
    // Opened for reading, since a path-only descriptor cannot change the mode.
    fd = base::UniqueFd(open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd && made) fchmod(fd.get(), 0700);  // whatever the umask took away
  }
  if (!fd) {
    // ENOTDIR (or ELOOP) for a link or a file: neither is opened as a folder.
    if (errno == ENOTDIR || errno == ELOOP) return refused("is not a folder");
    return refused(std::string("cannot be used: ") + std::strerror(errno));
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) {
    return refused(std::string("cannot be used: ") + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return refused("is not a folder");
  if (st.st_uid != geteuid()) return refused("belongs to another user");
  if ((st.st_mode & 077) != 0) {
    return refused("can be entered by other users (it must be mode 0700)");
  }
  return {};
}

}  // namespace vantorel::link
