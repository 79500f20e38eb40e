#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel::base {

// `text` made safe to print on a terminal: every byte that could steer it
// is written as \xHH instead. Those are the C0 controls (00h-1Fh), DEL
// (7Fh), the bytes of a C1 control (U+0080-U+009F, which a terminal may take
// as the start of a command sequence) and every byte that is no part of
// valid UTF-8 (which an 8-bit terminal may take for a C1 control). Other
// characters, and the backslash itself, are kept as they are.
std::string Printable(std::string_view text);

// Whether the code point `ch` is a C0 control, DEL or a C1 control.
[[nodiscard]] constexpr bool IsControlCharacter(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

// The same for at most `max_characters` characters of `text`; a longer text
// is cut at a character's end and "..." shows that it was.
std::string PrintableExcerpt(std::string_view text, size_t max_characters);

}  // namespace vantorel::base
