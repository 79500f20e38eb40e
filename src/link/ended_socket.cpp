#include "link/ended_socket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd.hpp"
#include "link/link_io.hpp"

namespace vantorel::link {
namespace {

// Whether nobody listens on the socket at `path`: a connect is refused. A
// non-blocking connect never waits, whatever the listener does.
base::Result<bool, std::string> NobodyAnswers(const std::string& path) {
  const base::Result<sockaddr_un, std::string> address = SocketAddress(path);
  if (!address) return base::Fail(address.error());
  const base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return base::Fail(std::string("no socket: ") + std::strerror(errno));
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) ==
      0) {
    return false;
  }
  // EAGAIN: a listener whose queue is full, which is somebody all the same.
  if (errno == ECONNREFUSED) return true;
  if (errno == EAGAIN || errno == EINPROGRESS) return false;
  return base::Fail("the socket '" + path + "' cannot be tried: " + std::strerror(errno));
}

}  // namespace

base::Result<SocketPathState, std::string> ClearEndedSocket(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return SocketPathState::kFree;
    return base::Fail("the socket path '" + path + "' cannot be examined: " + std::strerror(errno));
  }
  const std::string left = "; it was left as it is";
  // Not followed: a link's target is nothing of the Instructor's to remove.
  if (!S_ISSOCK(st.st_mode)) return base::Fail("'" + path + "' is not a socket" + left);
  if (st.st_uid != geteuid()) {
    return base::Fail("the socket '" + path + "' belongs to another user" + left);
  }
  const base::Result<bool, std::string> ended = NobodyAnswers(path);
  if (!ended) return base::Fail(ended.error() + left);
  if (!*ended) {
    return base::Fail("something answers on the socket '" + path +
                      "' though no Instructor holds the lock" + left);
  }
  if (unlink(path.c_str()) != 0) {
    return base::Fail("the socket '" + path +
                      "' of an ended Instructor cannot be cleared: " + std::strerror(errno));
  }
  return SocketPathState::kEndedSocketCleared;
}

}  // namespace vantorel::link
