#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vlu {

// The parameters the run-time reads from a command tail: the words between
// blanks and tabs. Quotes have no meaning: "PAGE X" is two words, "" none.
[[nodiscard]] std::vector<std::string> TailParameters(std::string_view tail);

}  // namespace vantorel::vlu
