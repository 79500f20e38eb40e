#pragma once

#include <string_view>

namespace vantorel::vlu {

struct Services;

// The box after a copy: the product line, "`count` file(s) copied:", the
// disk directory it copied from and `target`. It shows for about three
// seconds, less when a key comes; keys typed before it and the one that
// ends it are discarded.
void ShowCopyResult(Services& services, int count, std::string_view target);

}  // namespace vantorel::vlu
