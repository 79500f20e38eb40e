#pragma once

#include <string_view>

namespace vlu_testing {

// Two pages of a small application, enough for the utility to start: the
// schema the tests give the Instructor, in-process and as a daemon.
inline constexpr std::string_view kTwoPageSchema =
    "prefix AB\n"
    "disk DATA\\\n"
    "ram D:\\\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n"
    "page 4 CUST\n"
    "field 2 7 30\n";

}  // namespace vlu_testing
