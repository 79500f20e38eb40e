// The terminal input decoder on any bytes, as a terminal or anything that
// writes to it could send them. The first byte picks the terminal's key
// description, and with bit 7 set a cursor report is awaited (as at
// start-up); the rest is the input. The decoder promises the same events
// however reads split the bytes, so the input is decoded in one read, a
// byte at a time and in chunks drawn from the input's own hash; all three
// must agree, after Flush nothing may be held back, and after the paste's
// quiet time no paste is open.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/terminal/input_decoder.hpp"

using namespace vantorel;

namespace {

using test::Require;
using vpc::term::InputDecoder;
using vpc::term::InputEvent;
using vpc::term::KeySequences;

KeySequences Description(std::initializer_list<std::pair<const char*, const char*>> keys) {
  KeySequences out;
  for (const auto& [bytes, name] : keys) out.emplace_back(bytes, *vpc::StrokeByName(name));
  return out;
}

// No description, an xterm's, and one whose sequences are prefixes of the
// common forms and of each other (rxvt's SS3 a, a cut CSI, Backspace as 08h).
const std::vector<KeySequences>& Descriptions() {
  static const std::vector<KeySequences> descriptions = {
      {},
      Description({{"\x1bOA", "Up"},          {"\x1bOB", "Down"},         {"\x1bOC", "Right"},
                   {"\x1bOD", "Left"},        {"\x1bOH", "Home"},         {"\x1bOF", "End"},
                   {"\x1b[5~", "PgUp"},       {"\x1b[6~", "PgDn"},        {"\x1b[2~", "Ins"},
                   {"\x1b[3~", "Del"},        {"\x1b[Z", "Shift-Tab"},    {"\x7f", "Backspace"},
                   {"\x1bOP", "F1"},          {"\x1bOQ", "F2"},           {"\x1bOR", "F3"},
                   {"\x1bOS", "F4"},          {"\x1b[15~", "F5"},         {"\x1b[24~", "F12"},
                   {"\x1b[1;2P", "Shift-F1"}, {"\x1b[1;5C", "Ctrl-Right"}}),
      Description({{"\x1bOa", "Ctrl-Up"},
                   {"\x1b[1", "F11"},
                   {"\x1b[1;5A", "F12"},
                   {"\x1b[[A", "F1"},
                   {"\x08", "Backspace"},
                   {"\x1b", "Esc"}}),
  };
  return descriptions;
}

std::vector<InputEvent> DecodeInReads(const KeySequences& keys, bool cursor_report,
                                      std::string_view input,
                                      const std::vector<size_t>& read_sizes) {
  InputDecoder decoder(keys);
  if (cursor_report) decoder.ExpectCursorReport();
  std::vector<InputEvent> events;
  size_t at = 0;
  for (size_t n : read_sizes) {
    for (InputEvent& e : decoder.Feed(input.substr(at, n))) events.push_back(std::move(e));
    at += n;
  }
  for (InputEvent& e : decoder.Flush()) events.push_back(std::move(e));
  Require(!decoder.HasPending(), "Flush resolves everything held back");
  // A paste left open (its end marker lost) ends when the input falls quiet.
  for (InputEvent& e : decoder.PasteQuiet()) events.push_back(std::move(e));
  Require(!decoder.InPaste() && !decoder.HasPending(), "the quiet time ends any paste");
  return events;
}

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

// Read sizes of 1 to 16 bytes (and an empty read now and then) covering `size`.
std::vector<size_t> ChunksFrom(uint64_t seed, size_t size) {
  std::vector<size_t> sizes;
  uint64_t state = seed | 1;
  for (size_t left = size; left > 0;) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const size_t n = std::min<size_t>(left, state % 17);
    sizes.push_back(n);
    left -= n;
  }
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const KeySequences& keys = Descriptions()[data[0] % Descriptions().size()];
  const bool report = (data[0] & 0x80) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<InputEvent> whole = DecodeInReads(keys, report, input, {input.size()});
  const std::vector<InputEvent> bytewise =
      DecodeInReads(keys, report, input, std::vector<size_t>(input.size(), 1));
  Require(bytewise == whole, "a byte at a time gives the events of one read");
  const std::vector<InputEvent> chunked =
      DecodeInReads(keys, report, input, ChunksFrom(Fnv1a(input), input.size()));
  Require(chunked == whole, "reads of any size give the events of one read");
  return 0;
}
