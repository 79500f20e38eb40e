#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/headless/key_script.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/terminal/input_decoder.hpp"
#include "platform/terminal/key_synthesizer.hpp"

namespace vantorel::test {

// Bytes the terminal sends, `at_ms` after the script starts.
struct TerminalRead {
  int64_t at_ms;
  std::string bytes;
};

// What the terminal front-end makes of `reads` as a script for the headless
// machine: each read's keys at its moment, and the releases the synthesizer
// makes up (where the terminal reports none) at the moments they fall due,
// until `end_ms`. Each read is complete in itself, as a terminal writes a
// key's sequence whole.
inline vpc::KeyScript TerminalKeyScript(vpc::term::InputDecoder& decoder,
                                        vpc::term::KeySynthesizer& synth,
                                        const std::vector<TerminalRead>& reads, int64_t end_ms) {
  vpc::KeyScript script;
  int64_t now_micros = 0;
  auto at = [&](int64_t micros, std::vector<vpc::KeyEvent> events, const std::string& label) {
    if (events.empty()) return;
    script.Pause((micros - now_micros) / 1000).Events(std::move(events), label);
    now_micros = micros;
  };
  auto expire_until = [&](int64_t micros) {
    for (auto due = synth.NextDeadline(); due && *due <= micros; due = synth.NextDeadline()) {
      at(*due, synth.Expire(*due), "let go (made up)");
    }
  };
  for (const TerminalRead& read : reads) {
    const int64_t read_micros = read.at_ms * 1000;
    expire_until(read_micros);
    std::vector<vpc::term::InputEvent> input = decoder.Feed(read.bytes);
    for (vpc::term::InputEvent& e : decoder.Flush()) input.push_back(e);
    std::vector<vpc::KeyEvent> events;
    for (const vpc::term::InputEvent& e : input) {
      if (const auto* key = std::get_if<vpc::term::TerminalKey>(&e)) {
        for (const vpc::KeyEvent& k : synth.Apply(*key, read_micros)) events.push_back(k);
      }
    }
    at(read_micros, std::move(events), "terminal read at " + std::to_string(read.at_ms) + " ms");
  }
  expire_until(end_ms * 1000);
  return script;
}

}  // namespace vantorel::test
