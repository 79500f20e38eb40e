#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <string>

#include "base/unique_fd.hpp"

namespace vantorel::test {

// The address of the Unix socket at `path`, cut to the room the address has.
inline sockaddr_un UnixAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A plain blocking connection to the Unix socket at `path`, with none of the
// link client's checks, for tests that speak to the Instructor byte by byte;
// empty when it cannot connect.
inline base::UniqueFd RawConnect(const std::string& path) {
  const sockaddr_un address = UnixAddress(path);
  base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd && connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return base::UniqueFd();
  }
  return fd;
}

}  // namespace vantorel::test
