#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.hpp"

namespace vantorel::vpc {

// One scripted input: the physical key events of one stroke or character,
// delivered together no sooner than `delay_micros` after the one before.
struct ScriptedInput {
  int64_t delay_micros = 0;
  std::vector<KeyEvent> events;
  std::string label;  // what the script said, for messages
};

// A script of keys for the headless machine. Keys are typed one at a time,
// each when the program waits for input; a pause delays the next one.
//
//   KeyScript().Key("Alt-E").Text("Hello").Pause(500).Key("Esc")
//   KeyScript::Parse(R"(Alt-E "Hello" ~500 Esc)")
//
// In the parsed form tokens are separated by blanks: a key name (see
// StrokeByName), a quoted text typed character by character, or ~N for a
// pause of N milliseconds. Unknown names throw std::invalid_argument.
// Inside quotes blanks are typed, \" is a quote and \\ a backslash.
// Text is UTF-8; a character without a code page 437 code throws too.
class KeyScript {
 public:
  KeyScript& Key(std::string_view name);
  KeyScript& Text(std::string_view utf8);
  KeyScript& Pause(int64_t milliseconds);
  KeyScript& Events(std::vector<KeyEvent> events, std::string label);

  static KeyScript Parse(std::string_view script);

  std::deque<ScriptedInput>& inputs() { return inputs_; }
  const std::deque<ScriptedInput>& inputs() const { return inputs_; }

 private:
  std::deque<ScriptedInput> inputs_;
  int64_t pending_delay_micros_ = 0;
};

}  // namespace vantorel::vpc
