#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::vlu {

// The two questions the host side answers itself, before the terminal is
// taken: `--help` or `--version` as the only argument prints its answer on
// `out` and gives the exit status (0). Any other command line answers
// nothing and is the utility's own, word for word.
[[nodiscard]] std::optional<int> AnswerHostOption(const std::vector<std::string>& args,
                                                  std::ostream& out);

}  // namespace vantorel::vlu
