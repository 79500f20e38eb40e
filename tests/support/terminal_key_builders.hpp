#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/key_strokes.hpp"
#include "platform/terminal/terminal_key.hpp"

// Terminal keys for tables of expected decoder and synthesizer results.
namespace vantorel::test {

using Action = vpc::term::TerminalKey::Action;

inline vpc::KeyStroke Stroke(std::string_view name) {
  const std::optional<vpc::KeyStroke> stroke = vpc::StrokeByName(name);
  if (!stroke) ADD_FAILURE() << "no key named " << name;
  return stroke.value_or(vpc::KeyStroke{});
}
inline vpc::term::TerminalKey Key(std::string_view name, Action action = Action::kPress) {
  vpc::term::TerminalKey key;
  key.stroke = Stroke(name);
  key.action = action;
  return key;
}
inline vpc::term::TerminalKey Repeat(std::string_view name) {
  return Key(name, Action::kRepeat);
}
inline vpc::term::TerminalKey Release(std::string_view name) {
  return Key(name, Action::kRelease);
}
inline vpc::term::TerminalKey Pasted(std::string_view name) {
  vpc::term::TerminalKey key = Key(name);
  key.pasted = true;
  return key;
}
// A keypad digit or point typed as such ("Kp1", "Kp.").
inline vpc::term::TerminalKey KeypadDigit(std::string_view name, Action action = Action::kPress) {
  vpc::term::TerminalKey key = Key(name, action);
  key.keypad_digit = true;
  return key;
}
// A code page 437 character that no key types.
inline vpc::term::TerminalKey Char(uint8_t cp437, Action action = Action::kPress) {
  vpc::term::TerminalKey key;
  key.character = cp437;
  key.action = action;
  return key;
}
inline vpc::term::TerminalKey PastedChar(uint8_t cp437) {
  vpc::term::TerminalKey key = Char(cp437);
  key.pasted = true;
  return key;
}
// A shift, control or alt key by itself.
inline vpc::term::TerminalKey Modifier(uint8_t scan, bool extended,
                                       Action action = Action::kPress) {
  vpc::term::TerminalKey key;
  key.stroke = vpc::KeyStroke{scan, extended};
  key.modifier_only = true;
  key.action = action;
  return key;
}

}  // namespace vantorel::test
