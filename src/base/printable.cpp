/*
 * Copies text one character at a time and escapes those a terminal could act on; Printable is
 * PrintableExcerpt with a limit that cannot cut.
 */
#include "base/printable.hpp"

#include <cstdint>
#include <cstdio>

#include "base/utf8_decode.hpp"

namespace vantorel::base {
namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) {
    // Room for four characters, such as \x1B, and the closing null.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X",
                  static_cast<unsigned>(static_cast<uint8_t>(byte)));
    out += escaped;
  }
}

// The length of the first character of `text` (at least 1), and whether it
// is one to print as it is.
struct Character {
  size_t length;
  bool shown;
};

Character FirstCharacter(std::string_view text) {
  const Utf8Decoded decoded = DecodeUtf8(text);
  // A byte that starts no valid character counts as one of length 1, so the caller's loop moves on
  // and decoding resumes at the next byte.
  if (decoded.status != Utf8Decoded::Status::kCharacter) return {1, false};
  return {decoded.length, !IsControlCharacter(decoded.ch)};
}

}  // namespace

std::string PrintableExcerpt(std::string_view text, size_t max_characters) {
  std::string out;
  out.reserve(text.size() < 64 ? text.size() : 64);
  size_t characters = 0;
  while (!text.empty()) {
    // Tested only while text remains: with a limit of 3, "abc" stays whole and "abcd" becomes
    // "abc...".
    if (characters == max_characters) {
      out += "...";
      break;
    }
    const Character ch = FirstCharacter(text);
    const std::string_view bytes = text.substr(0, ch.length);
    if (ch.shown) {
      out += bytes;
    } else {
      AppendEscaped(out, bytes);
    }
    text.remove_prefix(ch.length);
    ++characters;
  }
  return out;
}

std::string Printable(std::string_view text) {
  // A character takes at least one byte, so there are never more characters than text.size().
  return PrintableExcerpt(text, text.size());
}

}  // namespace vantorel::base
