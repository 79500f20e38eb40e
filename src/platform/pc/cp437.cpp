/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8 text. Two tables hold the
 * glyphs, and Cp437ToUnicode alone reads them; UnicodeToCp437 inverts it by search, so a change to
 * a table alters both directions. The string functions work through these two one character at a
 * time and keep no state between calls.
 */
#include "platform/pc/cp437.hpp"

#include <array>

#include "base/utf8_decode.hpp"

namespace vantorel::vpc {
namespace {

// Indexed by the code itself, 00h-1Fh. Code 00h shares its space with 20h, so a zero byte turned
// into Unicode and back comes out as 20h.
constexpr std::array<char16_t, 32> kLow = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

// Indexed by the code minus 80h: E1h reads entry 61h, which is U+00DF.
constexpr std::array<char16_t, 128> kHigh = {
    // 80h
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 90h
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // A0h
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // B0h
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // C0h
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // D0h
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // E0h
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // F0h
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kLow[code];
  if (code == 0x7F) return U'\u2302';
  if (code < 0x80) return code;
  return kHigh[code - 0x80];
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  // Printable ASCII has the same number in both sets, so it skips the search.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  // Control characters find no match, because the low codes stand for glyphs here: U+000A gives
  // nothing, while U+25D9 gives 0Ah.
  for (int code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    if (Cp437ToUnicode(static_cast<uint8_t>(code)) == ch) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

// Encodes the value as given, so the caller must pass a valid code point. U+2592 takes the
// three-byte branch and becomes E2h 96h 92h.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // A lower bound: each byte becomes one to three bytes of UTF-8, so the string may still grow.
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, char missing) {
  std::string out;
  size_t at = 0;
  while (at < utf8.size()) {
    const base::Utf8Decoded decoded = base::DecodeUtf8(utf8.substr(at));
    switch (decoded.status) {
      case base::Utf8Decoded::Status::kIncomplete:
        // The text ends inside a character: the rest is one broken character.
        out += missing;
        return out;
      case base::Utf8Decoded::Status::kInvalid:
        out += missing;
        // Steps over one byte only, so a valid character right after a bad byte is still found;
        // each such byte gives its own `missing`.
        ++at;
        continue;
      case base::Utf8Decoded::Status::kCharacter:
        break;
    }
    // Control characters must not reach UnicodeToCp437, which has no code for them: a line feed
    // stays 0Ah here instead of becoming `missing`.
    if (decoded.ch < 0x80) {
      out += static_cast<char>(decoded.ch);
    } else {
      const std::optional<uint8_t> code = UnicodeToCp437(decoded.ch);
      out += code ? static_cast<char>(*code) : missing;
    }
    at += decoded.length;
  }
  return out;
}

}  // namespace vantorel::vpc
