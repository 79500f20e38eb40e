// The kitty keyboard protocol's key reports, taken apart: the key number,
// the modifier parameter and the text of a report `CSI number ; modifiers ;
// text u` straight from the input, past what the decoder's parameter parsing
// lets through. Whatever the report says, the keys are at most one per text
// character (or the key alone), only the first is pressed as a key, and a
// modifier key by itself comes alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/terminal/key_tables.hpp"
#include "platform/terminal/kitty_keys.hpp"

using namespace vantorel;

namespace {

using test::Require;

uint32_t Word(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint32_t number = Word(data);
  const int parameter = data[4];
  std::vector<char32_t> text;
  for (size_t at = 5; at + 4 <= size; at += 4)
    text.push_back(static_cast<char32_t>(Word(data + at)));

  const auto keys =
      vpc::term::KittyReportKeys(number, vpc::term::ModifiersFromParameter(parameter), text);
  Require(keys.size() <= std::max<size_t>(1, text.size()), "no more keys than characters");
  for (size_t i = 0; i < keys.size(); ++i) {
    Require(keys[i].action == vpc::term::TerminalKey::Action::kPress,
            "a report's keys are presses");
    if (i > 0) Require(!keys[i].stroke, "only the first character is a key pressed");
    if (keys[i].modifier_only) Require(keys.size() == 1, "a modifier key by itself comes alone");
  }
  return 0;
}
