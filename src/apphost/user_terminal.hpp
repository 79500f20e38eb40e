#pragma once

#include <unistd.h>

#include <string_view>

#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::apphost {

// The user's terminal as the host has it: keys in, the screen out.
constexpr int kUserInput = STDIN_FILENO;
constexpr int kUserOutput = STDOUT_FILENO;

// `caps` take the window's size from `fd` when it tells one.
void UpdateCapsSize(int fd, vpc::term::TerminalCaps& caps);

// Writes all of `bytes`, waiting for room when the terminal is slow; false
// once the terminal is gone.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace vantorel::apphost
