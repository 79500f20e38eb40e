#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/key_strokes.hpp"

namespace vantorel::vpc::term {

// One key as the terminal reports it, in the keyboard's terms.
struct TerminalKey {
  enum class Action : uint8_t { kPress, kRepeat, kRelease };

  // The PC key with the shift keys that must be held for it. Absent for a
  // character that no key of the keyboard types (é, ½): that one is typed
  // as `character`, with Alt and the keypad.
  std::optional<KeyStroke> stroke;
  uint8_t character = 0;  // code page 437, when there is no stroke
  Action action = Action::kPress;
  // The terminal reported a shift, control or alt key by itself (only with
  // the kitty keyboard protocol); `stroke->scan` is that key's scan code.
  bool modifier_only = false;
  // Part of a paste: a newline is Enter, and a paste is never taken as keys
  // that stop the program.
  bool pasted = false;
  // A keypad digit or point that the terminal says was typed as such (its
  // own Num Lock on): `stroke` is the keypad key, which gives its character
  // whatever the PC's Num Lock says.
  bool keypad_digit = false;

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

}  // namespace vantorel::vpc::term
