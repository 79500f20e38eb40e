// Text from files and records made safe to print: what is escaped, what is
// kept, and where a long text is cut.
#include "base/printable.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8_decode.hpp"

namespace vantorel::base {
namespace {

// The texts are std::string, not char pointers, so that a row can carry a NUL: it is built with an
// explicit length of 3, where a bare literal would stop after the A.
struct Shown {
  const char* name;
  std::string text;
  std::string printed;
};

// Each escaped byte becomes \x and two uppercase hex digits, so U+009F, stored as C2 9F, prints as
// two escapes while its neighbour U+00A0 passes unchanged. A backslash in the text is kept as it
// is, so the printed form can't be turned back into the bytes without ambiguity.
TEST(Printable, EscapesWhatCouldSteerATerminalAndKeepsTheRest) {
  const Shown table[] = {
      {"plain text and a DOS path", "C:\\DATA\\ x_1", "C:\\DATA\\ x_1"},
      {"empty", "", ""},
      {"NUL", std::string("A\0B", 3), "A\\x00B"},
      {"escape sequence setting the window title", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"tab, line feed and carriage return", "a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
      {"DEL", "x\x7fy", "x\\x7Fy"},
      {"C1 control CSI as UTF-8",
       "\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},
      {"C1 range ends at U+009F", "\xc2\x9f\xc2\xa0", "\\xC2\\x9F\xc2\xa0"},
      {"a lone byte of the C1 range",
       "\x9b"
       "2J",
       "\\x9B2J"},
      {"bytes that are no UTF-8", "\xff\xc3", "\\xFF\\xC3"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"accented letters and box drawing kept", "\xc3\x9c \xe2\x95\x94", "\xc3\x9c \xe2\x95\x94"},
      {"four-byte character kept", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const Shown& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Printable(row.text), row.printed);
  }
}

// max_characters counts characters of the source, not bytes or printed width: an ESC uses up one
// although it prints as four.
struct Excerpt {
  const char* name;
  std::string text;
  size_t max_characters;
  std::string printed;
};

// The dots come on top of the limit and only when something was dropped: 40 of 40 stays bare, 41
// gives 40 and the dots.
TEST(PrintableExcerpt, CutsAtACharactersEndAndSaysSo) {
  const Excerpt table[] = {
      {"short text whole", "MAIN", 40, "MAIN"},
      {"exactly the limit whole", std::string(40, 'X'), 40, std::string(40, 'X')},
      {"one past the limit cut", std::string(41, 'X'), 40, std::string(40, 'X') + "..."},
      {"two-byte characters kept whole", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},
      {"a four-byte character counts once",
       "\xf0\x9f\x98\x80"
       "ab",
       2,
       "\xf0\x9f\x98\x80"
       "a..."},
      {"an escaped byte counts once", "\x1b\x1b\x1b", 2, "\\x1B\\x1B..."},
      {"nothing kept", "abc", 0, "..."},
  };
  for (const Excerpt& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PrintableExcerpt(row.text, row.max_characters), row.printed);
  }
}

TEST(PrintableExcerpt, OfAHugeTextIsShortAndValidUtf8) {
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "\xc3\xa9";  // é, two bytes each
  const std::string cut = PrintableExcerpt(huge, 40);
  // 40 characters of two bytes each plus three dots: 83 bytes.
  EXPECT_EQ(cut.size(), 40u * 2 + 3);
  std::string_view rest = cut;
  while (!rest.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(rest);
    // ASSERT leaves the test at the first bad sequence, so the length below is only taken from a
    // decoded character.
    ASSERT_EQ(decoded.status, Utf8Decoded::Status::kCharacter) << cut;
    rest.remove_prefix(decoded.length);
  }
}

}  // namespace
}  // namespace vantorel::base
