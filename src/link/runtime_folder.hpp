#pragma once

#include <functional>
#include <string>

#include "base/result.hpp"

namespace vantorel::link {

// The folder of the resident Instructor's socket: VANTOREL_RUNTIME_DIR when
// set, else "vantorel" in XDG_RUNTIME_DIR, else /tmp/vantorel-<uid>.
// `lookup` answers an environment variable, or null when it is unset.
std::string RuntimeFolderPath(const std::function<const char*(const char*)>& lookup);

std::string SocketPath(const std::string& folder);
std::string LockPath(const std::string& folder);

// Checks that `folder` may hold the socket: a real folder (no symbolic link)
// owned by this user that nobody else can enter. With `create`, a missing
// folder is made with mode 0700 first. A refusal says why, in words for the user.
base::Result<void, std::string> CheckRuntimeFolder(const std::string& folder, bool create);

}  // namespace vantorel::link
