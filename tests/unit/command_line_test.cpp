// The command line as DOS hands it to the program: one command tail of at
// most 126 characters in code page 437, split at blanks and tabs.
#include "startup/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/command_tail.hpp"

namespace vantorel::vlu {
namespace {

using vpc::CommandTail;
using vpc::kCommandTailCapacity;

// Each case runs both halves in turn: CommandTail joins the arguments, and TailParameters splits
// that very result. The blanks between arguments are not told apart from blanks inside one, so
// {"PAGE X"} and {"PAGE", "X"} give the same tail and the same two parameters.
TEST(CommandLine, ArgumentsBecomeOneTailAndTheTailSplitsAtBlanksAndTabs) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Each argument brings one blank before it, even an empty one: {"", ""} gives a tail of two
    // blanks and no parameters.
    std::string tail;
    std::vector<std::string> params;
  };
  // One blank, these 123 letters and the next blank fill 125 of the 126 places, so just the X of
  // "XY" still fits.
  const std::string a123(123, 'A');
  const std::vector<Case> cases = {
      {"no argument", {}, "", {}},
      {"an empty argument", {""}, " ", {}},
      {"two empty arguments", {"", ""}, "  ", {}},
      {"one word", {"PAGE"}, " PAGE", {"PAGE"}},
      {"two arguments", {"PAGE", "X"}, " PAGE X", {"PAGE", "X"}},
      {"one argument with a blank", {"PAGE X"}, " PAGE X", {"PAGE", "X"}},
      {"tabs and runs of blanks", {"\tpage \t", "  edit"}, " \tpage \t   edit", {"page", "edit"}},
      {"blank arguments around a word", {" ", "EDIT", ""}, "   EDIT ", {"EDIT"}},
      {"quotes are characters", {"\"PAGE\""}, " \"PAGE\"", {"\"PAGE\""}},
      {"126 characters reach the program",
       {std::string(125, 'w')},
       " " + std::string(125, 'w'),
       {std::string(125, 'w')}},
      {"a longer word is cut",
       {std::string(130, 'w')},
       " " + std::string(125, 'w'),
       {std::string(125, 'w')}},
      {"a word past the 126th character is lost",
       {"PAGE", std::string(120, ' '), "X"},
       " PAGE " + std::string(120, ' '),
       {"PAGE"}},
      {"a word cut through arrives shortened", {a123, "XY"}, " " + a123 + " X", {a123, "X"}},
      // The host's UTF-8 in code page 437, one byte a character.
      {"a letter outside ASCII", {"pag\u00E9"}, " pag\x82", {"pag\x82"}},
      {"letters, lines and signs of code page 437",
       {"\u00C7\u00F1\u2502\u2551\u00B0 \u03B1\u263A"},
       " \x80\xA4\xB3\xBA\xF8 \xE0\x01",
       {"\x80\xA4\xB3\xBA\xF8", "\xE0\x01"}},
      {"characters without a code", {"p\u20ACge", "\U0001F600"}, " p?ge ?", {"p?ge", "?"}},
      {"bytes that start no character",
       {"pag\xE9", "\xFF\xFEx", "\xC3"},
       " pag? ??x ?",
       {"pag?", "??x", "?"}},
      {"the cut counts characters",
       {std::string(120, 'w') + "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
       " " + std::string(120, 'w') + "\x82\x82\x82\x82\x82",
       {std::string(120, 'w') + "\x82\x82\x82\x82\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tail = CommandTail(c.args);
    EXPECT_EQ(tail, c.tail);
    // The size is counted after the conversion to code page 437. In the last case the blank, 120
    // letters and five of the seven accented letters make 126. Counted in UTF-8, where such a
    // letter takes two bytes, only two whole ones would have fitted.
    EXPECT_LE(tail.size(), kCommandTailCapacity);
    EXPECT_EQ(TailParameters(tail), c.params);
  }
}

}  // namespace
}  // namespace vantorel::vlu
