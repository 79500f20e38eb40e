#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::vpc {

// Code page 437 as Unicode: the glyphs the PC shows for every code, 01h-1Fh
// and 7Fh included, and 00h as a space.
char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 code that shows `ch`, if there is one.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);
void AppendUtf8(std::string& out, char32_t ch);
// Bytes of code page 437 as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);
// UTF-8 text in code page 437, one byte a character, with the codes a typed
// key gives: ASCII as it is, any other character by UnicodeToCp437. A
// character without a code, and bytes that start no character, become
// `missing`.
std::string Utf8ToCp437(std::string_view utf8, char missing = '?');

}  // namespace vantorel::vpc
