#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vantorel::vpc {

// The longest command tail DOS hands a program: the characters after the
// program's name on a command line of at most 127, its ending CR not counted.
inline constexpr size_t kCommandTailCapacity = 126;

// The command tail a program on DOS finds in its program segment prefix,
// made from the arguments the host's shell gave: each argument after one
// blank, as the DOS prompt hands the rest of the line over. The host's
// arguments are UTF-8 text; the tail is code page 437, each character as
// typing it would give it (Utf8ToCp437: "?" for a character without a
// code). A tail longer than 126 characters is cut to 126, as DOS cuts it,
// so the words past that never reach the program and a word cut through
// arrives shortened, by whole characters.
[[nodiscard]] std::string CommandTail(const std::vector<std::string>& host_args);

}  // namespace vantorel::vpc
