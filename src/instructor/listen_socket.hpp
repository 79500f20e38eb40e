#pragma once

#include <string>

#include "base/result.hpp"
#include "base/unique_fd.hpp"

namespace vantorel::vli {

// A listening socket at `path` that only this user can connect to, or why
// there is none.
[[nodiscard]] base::Result<base::UniqueFd, std::string> ListenAt(const std::string& path);

}  // namespace vantorel::vli
