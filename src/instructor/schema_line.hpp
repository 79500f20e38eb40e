#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

// The words of one schema line and the checks of its text, apart from what
// the statements mean.
namespace vantorel::vli::schema_line {

// The longest line a schema may hold, in bytes.
inline constexpr size_t kMaxLineBytes = 1000;

// A statement's check: nothing, or the rule it breaks in words for the user.
using Check = base::Result<void, std::string>;

// A word of the schema as a message shows it: quoted, cut, and with
// anything that could steer the terminal written out.
std::string Quote(std::string_view word);
// Title and prefix characters are those the utility reads a title from the
// screen as.
bool IsTitleChar(char c);
std::string Lower(std::string_view word);
// Words are split on spaces and tabs, the only blanks a line may hold.
std::vector<std::string_view> Words(std::string_view line);
// A whole word read as a decimal number; nothing where it is not one.
std::optional<int> Number(std::string_view word);
// A line's text must be fit to show and to store: UTF-8 without control
// characters (but the tabs between words), since its directories and
// titles go into the record that the utility uses and `status` prints.
// Checked on the whole line, comment included, before any word is read.
Check LineText(std::string_view line);

}  // namespace vantorel::vli::schema_line
