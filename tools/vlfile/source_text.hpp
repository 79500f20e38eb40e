#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vlfile {

// A fault in a readable source, with the file and the line (1-based) it is
// on; what() reads "FILE:LINE: message".
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message);
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

// Where a statement stands, to name it in an error.
struct SourcePlace {
  std::string file;
  int line = 0;

  [[noreturn]] void Fail(const std::string& message) const;
};

// The lines of a text without their ends (LF or CR LF); a last line without
// an end counts, an end at the very end starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text);

std::string_view TrimBlanks(std::string_view text);
// The words of a statement, split on spaces and tabs; a word starting with
// '#' and everything after it is a comment.
std::vector<std::string_view> StatementWords(std::string_view line);
// Empty, blanks only, or a comment from its first non-blank '#'.
bool IsBlankOrComment(std::string_view line);
std::string Lower(std::string_view text);

// A decimal number from `low` to `high`; `what` names it in the error.
int ParseDecimal(std::string_view word, int low, int high, const std::string& what,
                 const SourcePlace& place);
// One or two hexadecimal digits, an 'h' after them allowed: a byte.
uint8_t ParseHexByte(std::string_view word, const std::string& what, const SourcePlace& place);
std::string HexByte(uint8_t value);  // two capital digits

// The argument of a text statement: the rest of the line after the keyword,
// either between the first and the last of a pair of double quotes (which
// keeps blanks at either end and quotes inside) or, without quotes, with the
// blanks at both ends dropped.
std::string_view TextArgument(std::string_view rest, const SourcePlace& place);
// The same text as a text statement writes it, quoted when blanks at an end
// or a leading quote need it, or always when `always_quote`.
std::string QuoteText(std::string_view text, bool always_quote);

// The text with each tab replaced by the spaces up to the next column that
// is a multiple of eight (counting characters, not bytes, from the start of
// its line), so that a source lines up in the file as in the editor.
std::string ExpandTabs(std::string_view text);

// A PC colour by its name, in any case: black blue green cyan red magenta
// brown light-grey dark-grey light-blue light-green light-cyan light-red
// light-magenta yellow white ("gray" for "grey" too); nullopt for no name.
std::optional<int> ColourByName(std::string_view word);
// The name ColourByName takes for colours 0 to 15.
std::string_view ColourName(int colour);
// A colour from 0 to `last`, by name or by its decimal number.
int ParseColour(std::string_view word, int last, const std::string& what, const SourcePlace& place);
// An attribute byte: one or two hex digits (an 'h' after them allowed), or
// FOREGROUND/BACKGROUND, each a colour name or number (the background 0 to
// 7, or to 15 for the blink bit).
uint8_t ParseAttribute(std::string_view word, const std::string& what, const SourcePlace& place);

// UTF-8 as code page 437, one byte per character; a character without a
// code page 437 code, or bytes that are no UTF-8, are an error.
std::string Utf8ToCp437(std::string_view utf8, const SourcePlace& place);

}  // namespace vantorel::vlfile
