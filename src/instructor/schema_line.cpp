/*
 * Cuts a schema line into words and checks that its text may be shown and stored. LineText judges
 * the raw line and stops at the first fault; Words, Lower and Number deal with the words of a
 * line, and Quote prepares one for a message. Nothing is kept between calls.
 */
#include "instructor/schema_line.hpp"

#include <cctype>
#include <charconv>

#include "base/printable.hpp"
#include "base/utf8_decode.hpp"

namespace vantorel::vli::schema_line {
namespace {

// The most characters of a word that a message quotes.
constexpr size_t kMaxQuotedCharacters = 40;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string Quote(std::string_view word) {
  std::string quoted = "'";
  quoted += base::PrintableExcerpt(word, kMaxQuotedCharacters);
  quoted += '\'';
  return quoted;
}

bool IsTitleChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words are views into `line` and last only as long as its text. An empty or blank line gives
// none.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Both tests are needed: from_chars stops at the first non-digit, so "12a" gives 12 with `end`
  // at the 'a'. An empty word or a value too large for int sets `ec`. A leading minus is accepted,
  // a plus is not.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

Check LineText(std::string_view line) {
  if (line.size() > kMaxLineBytes) {
    return base::Fail("the line has " + std::to_string(line.size()) + " bytes; at most " +
                      std::to_string(kMaxLineBytes) + " are allowed");
  }
  // Counts characters, not bytes: a control byte after one two-byte letter is reported as
  // character 2.
  size_t character = 1;
  while (!line.empty()) {
    const base::Utf8Decoded decoded = base::DecodeUtf8(line);
    const bool valid = decoded.status == base::Utf8Decoded::Status::kCharacter;
    // Where decoding fails, just the one offending byte is quoted.
    const size_t length = valid ? decoded.length : 1;
    if (!valid || (base::IsControlCharacter(decoded.ch) && decoded.ch != '\t')) {
      return base::Fail("character " + std::to_string(character) + " (" +
                        base::Printable(line.substr(0, length)) + ") is " +
                        (valid ? "a control character" : "not UTF-8") +
                        "; a schema line holds UTF-8 text and no control characters but tabs");
    }
    line.remove_prefix(length);
    ++character;
  }
  return {};
}

}  // namespace vantorel::vli::schema_line
