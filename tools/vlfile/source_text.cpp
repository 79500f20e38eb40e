/*
 * Holds the reading and writing tools shared by the source formats: splitting lines and words,
 * numbers, colours, quoted texts and the step from UTF-8 to code page 437. The parsing helpers
 * that can meet bad input take a SourcePlace and report through its Fail, which throws, so a value
 * that is returned has passed its checks. Many of the functions return views into their argument,
 * and the caller must keep that text alive.
 */
#include "vlfile/source_text.hpp"

#include <array>
#include <cctype>
#include <cstdio>

#include "base/utf8_decode.hpp"
#include "platform/pc/cp437.hpp"

namespace vantorel::vlfile {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Sixteen bytes are ample: "U+", at most eight hex digits and the closing zero.
std::string CodePointName(char32_t ch) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
  return name;
}

// The index is the colour's number, so the order is fixed. Names use "grey"; ColourByName changes
// the other spelling before it compares.
constexpr std::array<const char*, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white"};

}  // namespace

// what() gives file, line and message in one string; the line and the bare message are also kept
// apart.
SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      line_(line),
      message_(message) {}

void SourcePlace::Fail(const std::string& message) const {
  throw SourceError(file, line, message);
}

// A line break at the very end adds no empty line: "a\n\nb\n" gives "a", "" and "b". An empty text
// gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line break. npos + 1 would wrap to 0 and start the loop over for
    // ever, so that case moves to the end of the text.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> StatementWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    // A # opens a comment only where a word would begin: "A#1" stays one word.
    if (at == line.size() || line[at] == '#') break;
    const size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    words.push_back(line.substr(start, at - start));
  }
  return words;
}

bool IsBlankOrComment(std::string_view line) {
  line = TrimBlanks(line);
  return line.empty() || line.front() == '#';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which bytes from 80h up are where
  // char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int ParseDecimal(std::string_view word, int low, int high, const std::string& what,
                 const SourcePlace& place) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  // At most six digits, so the value stays below a million and cannot overflow an int. Leading
  // zeros count as digits, and a sign is refused.
  if (word.empty() || word.size() > 6) place.Fail(what + " must be a number from " + range);
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') place.Fail(what + " must be a number from " + range);
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) place.Fail(what + " must be from " + range);
  return value;
}

uint8_t ParseHexByte(std::string_view word, const std::string& what, const SourcePlace& place) {
  // A closing h is optional: "1Fh" and "1F" both give 31. A lone "h" leaves nothing and is refused
  // below.
  if (!word.empty() && (word.back() == 'h' || word.back() == 'H')) word.remove_suffix(1);
  if (word.empty() || word.size() > 2) place.Fail(what + " must be one or two hex digits");
  int value = 0;
  for (char c : word) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) place.Fail(what + " must be one or two hex digits");
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

std::string HexByte(uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// Takes off one pair of outer quotes and has no escapes, so quotes inside stay as they are: "say
// "hi"" gives say "hi". Without quotes, the blanks around the text are lost.
std::string_view TextArgument(std::string_view rest, const SourcePlace& place) {
  rest = TrimBlanks(rest);
  if (rest.empty() || rest.front() != '"') return rest;
  // The length test refuses a single quote mark, which would otherwise pass as both the opening
  // and the closing one.
  if (rest.size() < 2 || rest.back() != '"')
    place.Fail("a text that opens with a quote must end in one");
  return rest.substr(1, rest.size() - 2);
}

std::string QuoteText(std::string_view text, bool always_quote) {
  // Quotes are needed just where TextArgument would change the bare text: blanks at an end, or a
  // quote in front. A quote at the end alone, as in 5", is read back unchanged.
  const bool needs =
      !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || text.front() == '"');
  if (!always_quote && !needs) return std::string(text);
  // Built by appending: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy
  // (a false -Wrestrict in its string code).
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      // A tab gives at least one space and runs to the next multiple of 8: after "ab" it adds six,
      // at column 8 it adds eight.
      do {
        out += ' ';
        ++column;
      } while (column % 8 != 0);
      continue;
    }
    out += c;
    if (c == '\n') {
      column = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // A UTF-8 continuation byte is part of the character before it.
      ++column;
    }
  }
  return out;
}

std::optional<int> ColourByName(std::string_view word) {
  std::string name = Lower(word);
  if (const size_t at = name.find("gray"); at != std::string::npos) name.replace(at, 4, "grey");
  for (size_t c = 0; c < kColourNames.size(); ++c) {
    if (name == kColourNames[c]) return static_cast<int>(c);
  }
  return std::nullopt;
}

std::string_view ColourName(int colour) {
  // The mask keeps the index inside the table for every int, so callers that must tell larger
  // numbers apart have to test first.
  return kColourNames[static_cast<size_t>(colour & 15)];
}

int ParseColour(std::string_view word, int last, const std::string& what,
                const SourcePlace& place) {
  // A known name above `last` fails here with its own text: yellow is 14 and is refused where only
  // 0 to 7 are allowed.
  if (const auto named = ColourByName(word)) {
    if (*named <= last) return *named;
    place.Fail(what + " \"" + std::string(word) + "\" is no colour of 0 to " +
               std::to_string(last));
  }
  if (!word.empty() && word.front() >= '0' && word.front() <= '9') {
    return ParseDecimal(word, 0, last, what, place);
  }
  place.Fail(what + " \"" + std::string(word) + "\" is no colour of 0 to " + std::to_string(last));
}

// A word without a slash is a hex byte, while numbers beside a slash are decimal: "15" means 15h,
// but "15/1" means 1Fh, the same as white/blue.
uint8_t ParseAttribute(std::string_view word, const std::string& what, const SourcePlace& place) {
  const size_t slash = word.find('/');
  if (slash == std::string_view::npos) {
    // Asked first, so that a lone colour name gets a hint about the background and not a complaint
    // about hex digits.
    if (const auto named = ColourByName(word)) {
      place.Fail(what + " needs a background too: " + std::string(word) + "/BACKGROUND");
    }
    return ParseHexByte(word, what, place);
  }
  const int fg = ParseColour(word.substr(0, slash), 15, "the foreground of " + what, place);
  const int bg = ParseColour(word.substr(slash + 1), 15, "the background of " + what, place);
  // Both parts are at most 15, so they fill four bits each without overlap.
  return static_cast<uint8_t>(bg << 4 | fg);
}

// Gives one byte for each character, which lets callers use the size of the result as a count of
// characters or cells. The first character that cannot be converted ends the work with an error.
std::string Utf8ToCp437(std::string_view utf8, const SourcePlace& place) {
  std::string out;
  size_t column = 1;
  while (!utf8.empty()) {
    const auto decoded = base::DecodeUtf8(utf8);
    if (decoded.status != base::Utf8Decoded::Status::kCharacter) {
      place.Fail("character " + std::to_string(column) + " is not UTF-8");
    }
    const auto code = vpc::UnicodeToCp437(decoded.ch);
    if (!code) {
      place.Fail("character " + std::to_string(column) + " (" + CodePointName(decoded.ch) +
                 ") has no code page 437 code");
    }
    out += static_cast<char>(*code);
    utf8.remove_prefix(decoded.length);
    // Counts characters from 1, not bytes, so the number in an error matches what an author counts
    // in the text.
    ++column;
  }
  return out;
}

}  // namespace vantorel::vlfile
