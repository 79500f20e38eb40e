#pragma once

#include <string>
#include <string_view>

namespace vlu {

// The text with the letters a..z made capitals; every other byte (code page
// 437 letters such as é included) stays as it is.
std::string UpperCaseText(std::string_view text);

}  // namespace vlu
