#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlu {

// The longest command tail DOS hands a program: the characters after the
// program's name on a command line of at most 127, its ending CR not counted.
inline constexpr size_t kCommandTailCapacity = 126;

// The command tail a program on DOS finds in its program segment prefix,
// made from the arguments the host's shell gave: each argument after one
// blank, as the DOS prompt hands the rest of the line over. A tail longer
// than 126 characters is cut to 126, as DOS cuts it, so the words past that
// never reach the program and a word cut through arrives shortened.
[[nodiscard]] std::string CommandTail(const std::vector<std::string>& args);

// The parameters the run-time reads from a command tail: the words between
// blanks and tabs. Quotes have no meaning: "PAGE X" is two words, "" none.
[[nodiscard]] std::vector<std::string> TailParameters(std::string_view tail);

}  // namespace vlu
