#pragma once

#include <cstdint>
#include <variant>

#include "platform/terminal/terminal_key.hpp"

namespace vantorel::vpc::term {

// An answer of the terminal to the queries sent at start-up.
struct TerminalReply {
  enum class Kind : uint8_t {
    kKittyKeyboard,     // CSI ? flags u : the terminal speaks the kitty keyboard protocol; value =
                        // flags
    kSyncOutputMode,    // CSI ? 2026 ; Ps $ y : value = Ps (1 or 2 = supported, 0 or 4 = not)
    kDeviceAttributes,  // CSI ? ... c : value = the first parameter; it ends the start-up answers
    kCursorPosition,    // CSI row ; column R, when one was asked for: value = the column, from 1
  };
  Kind kind;
  int value = 0;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};
// What the terminal's input gives: a key, or an answer.
using InputEvent = std::variant<TerminalKey, TerminalReply>;

}  // namespace vantorel::vpc::term
