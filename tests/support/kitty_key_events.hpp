#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/keyboard.hpp"
#include "platform/terminal/input_decoder.hpp"
#include "platform/terminal/key_synthesizer.hpp"

namespace vantorel::test {

// The PC key events that the terminal front-end makes of `bytes` from a
// terminal that speaks the kitty keyboard protocol (so releases are
// reported), each key 20 ms after the one before.
inline std::vector<vpc::KeyEvent> KittyKeyEvents(vpc::term::InputDecoder& decoder,
                                                 vpc::term::KeySynthesizer& synth,
                                                 std::string_view bytes, int64_t& now_micros) {
  std::vector<vpc::term::InputEvent> input = decoder.Feed(bytes);
  for (vpc::term::InputEvent& e : decoder.Flush()) input.push_back(e);
  std::vector<vpc::KeyEvent> events;
  for (const vpc::term::InputEvent& e : input) {
    if (const auto* key = std::get_if<vpc::term::TerminalKey>(&e)) {
      for (const vpc::KeyEvent& k : synth.Apply(*key, now_micros)) events.push_back(k);
    }
    now_micros += 20'000;
  }
  return events;
}

}  // namespace vantorel::test
