#include "instructor/listen_socket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/link_io.hpp"

namespace vantorel::vli {

using base::UniqueFd;

base::Result<UniqueFd, std::string> ListenAt(const std::string& path) {
  const base::Result<sockaddr_un, std::string> address = vantorel::link::SocketAddress(path);
  if (!address) return base::Fail(address.error());
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    return base::Fail(std::string("no socket: ") + std::strerror(errno));
  }
  // The socket is made with no access for anyone else, whatever the umask.
  const mode_t old_mask = umask(0177);
  const int bound =
      bind(fd.get(), reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un));
  const int bind_error = errno;
  umask(old_mask);
  if (bound != 0) {
    return base::Fail("cannot make the socket '" + path + "': " + std::strerror(bind_error));
  }
  // A queue as long as the system allows, so that many utilities starting
  // at once wait for their accept rather than for room to ask for one.
  if (listen(fd.get(), SOMAXCONN) != 0) {
    const int listen_error = errno;
    unlink(path.c_str());
    return base::Fail(std::string("cannot listen: ") + std::strerror(listen_error));
  }
  return fd;
}

}  // namespace vantorel::vli
