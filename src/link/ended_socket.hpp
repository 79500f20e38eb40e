#pragma once

#include <string>

#include "base/result.hpp"

namespace vantorel::link {

// What a starting Instructor found at its socket's path.
enum class SocketPathState { kFree, kEndedSocketCleared };

// Makes room at `path` for a new listening socket. Only what an ended
// Instructor leaves there is cleared: a socket (not a link to one) of this
// user's own that nobody answers on. Anything else stays as it is, and the
// refusal says why, in words for the user.
[[nodiscard]] base::Result<SocketPathState, std::string> ClearEndedSocket(const std::string& path);

}  // namespace vantorel::link
