/*
 * Splits the tail in one pass, by turns skipping separators and taking a word.
 */
#include "startup/command_line.hpp"

namespace vantorel::vlu {
namespace {

constexpr bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> TailParameters(std::string_view tail) {
  std::vector<std::string> params;
  size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && IsSeparator(tail[at])) ++at;
    const size_t start = at;
    while (at < tail.size() && !IsSeparator(tail[at])) ++at;
    // Trailing blanks leave at equal to start; without this test "PAGE " would give "PAGE" and an
    // empty word.
    if (at > start) params.emplace_back(tail.substr(start, at - start));
  }
  return params;
}

}  // namespace vantorel::vlu
