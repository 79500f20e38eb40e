/*
 * Builds the list of inputs that a headless run types, from chained calls or from one parsed
 * string. Parse splits the string into tokens and hands them to Key, Text and Pause; keys and
 * characters then pass through Events, which queues them with the delay gathered so far. Bad input
 * throws std::invalid_argument.
 */
#include "platform/headless/key_script.hpp"

#include <stdexcept>

#include "platform/pc/cp437.hpp"
#include "platform/pc/key_strokes.hpp"

namespace vantorel::vpc {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One code point from the front of `text`, which it consumes; throws on bytes
// that are not UTF-8 (overlong forms and surrogates included).
char32_t NextCodePoint(std::string_view& text) {
  // Needs a non-empty `text`; the loop in KeyScript::Text sees to that.
  const auto lead = static_cast<unsigned char>(text[0]);
  int length = 1;
  char32_t cp = lead;
  char32_t least = 0;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else if (lead >= 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0x80) {
    // Bytes 0x80 to 0xC1 cannot start a character: they are continuation bytes, or leads that
    // could only begin an overlong form.
    length = 0;
  }
  if (length == 0 || static_cast<size_t>(length) > text.size()) {
    throw std::invalid_argument("key script text is not UTF-8");
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) throw std::invalid_argument("key script text is not UTF-8");
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
    cp = cp << 6 | (next & 0x3F);
  }
  // `least` catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes must
  // reach.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    throw std::invalid_argument("key script text is not UTF-8");
  }
  text.remove_prefix(static_cast<size_t>(length));
  return cp;
}

}  // namespace

KeyScript& KeyScript::Key(std::string_view name) {
  const std::optional<KeyStroke> stroke = StrokeByName(name);
  if (!stroke) throw std::invalid_argument("unknown key \"" + std::string(name) + "\"");
  return Events(StrokeEvents(*stroke), std::string(name));
}

KeyScript& KeyScript::Text(std::string_view utf8) {
  // Every character is checked before any is added, so a bad text leaves the script as it was.
  struct Typed {
    uint8_t code;
    std::string label;
  };
  std::vector<Typed> typed;
  while (!utf8.empty()) {
    const std::string_view rest = utf8;
    const char32_t cp = NextCodePoint(utf8);
    // The label is the bytes just consumed, found by how much shorter `utf8` is than `rest`.
    const std::string label(rest.substr(0, rest.size() - utf8.size()));
    const std::optional<uint8_t> code = UnicodeToCp437(cp);
    if (!code) {
      throw std::invalid_argument("character \"" + label + "\" has no code page 437 code");
    }
    typed.push_back({*code, "\"" + label + "\""});
  }
  // A pending pause falls on the first character alone, since Events clears it; an empty text
  // queues nothing and leaves the pause pending.
  for (Typed& t : typed) Events(EventsForCharacter(t.code), std::move(t.label));
  return *this;
}

KeyScript& KeyScript::Pause(int64_t milliseconds) {
  if (milliseconds < 0) throw std::invalid_argument("a key script pause cannot be negative");
  // Pauses add up: 200 and then 300 make the next input wait 500,000 microseconds. One with no
  // input after it delays nothing.
  pending_delay_micros_ += milliseconds * 1000;
  return *this;
}

KeyScript& KeyScript::Events(std::vector<KeyEvent> events, std::string label) {
  inputs_.push_back({pending_delay_micros_, std::move(events), std::move(label)});
  pending_delay_micros_ = 0;
  return *this;
}

KeyScript KeyScript::Parse(std::string_view script) {
  KeyScript result;
  size_t at = 0;
  while (at < script.size()) {
    if (IsBlank(script[at])) {
      ++at;
      continue;
    }
    if (script[at] == '"') {
      // Quoted text: blanks are typed; \" is a quote and \\ a backslash.
      std::string text;
      size_t i = at + 1;
      for (;; ++i) {
        if (i >= script.size()) {
          throw std::invalid_argument("unterminated text in key script: " +
                                      std::string(script.substr(at)));
        }
        if (script[i] == '"') break;
        // Only these two pairs are escapes; before any other character the backslash is typed
        // itself. Skipping it here also keeps an escaped quote from ending the text.
        if (script[i] == '\\' && i + 1 < script.size() &&
            (script[i + 1] == '"' || script[i + 1] == '\\')) {
          ++i;
        }
        text += script[i];
      }
      at = i + 1;
      // So "Hi"Esc is refused rather than read as a text and a key.
      if (at < script.size() && !IsBlank(script[at])) {
        throw std::invalid_argument("text in key script must be followed by a blank: " +
                                    std::string(script.substr(0, at + 1)));
      }
      result.Text(text);
      continue;
    }
    size_t end = at;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    const std::string_view token = script.substr(at, end - at);
    at = end;
    if (token.size() > 1 && token[0] == '~') {
      int64_t ms = 0;
      for (char c : token.substr(1)) {
        // The bound is tested before each digit is added, so `ms` never passes 864,000,009 and
        // cannot overflow.
        if (c < '0' || c > '9' || ms > 86'400'000) {
          throw std::invalid_argument("bad pause in key script: " + std::string(token));
        }
        ms = ms * 10 + (c - '0');
      }
      result.Pause(ms);
      continue;
    }
    result.Key(token);  // a lone "~" is the tilde key
  }
  return result;
}

}  // namespace vantorel::vpc
