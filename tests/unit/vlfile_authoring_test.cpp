// What makes sources easier to write: tabs that line up as in the editor
// and colours by name wherever a number or a hex attribute stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"

namespace vantorel::vlfile {
namespace {

TEST(ExpandTabs, StopsEveryEightCharactersOfItsLine) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {"\tx", "        x"},
      {"abc\tx", "abc     x"},
      {"abcdefgh\tx", "abcdefgh        x"},
      {"a\t\tx", "a               x"},
      // Each line counts from its own start.
      {"abcdef\nab\tx", "abcdef\nab      x"},
      // A character of several UTF-8 bytes takes one column.
      {"\xE2\x95\x94\xE2\x95\x90\tx", "\xE2\x95\x94\xE2\x95\x90      x"},
      {"no tab", "no tab"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabs(c.text), c.expanded) << c.text;
}

TEST(ExpandTabs, ScreenLinesOfASourceLineUpAtTheirTabStops) {
  std::string text = "screen\nName:\tBoat\n";
  for (int i = 1; i < 25; ++i) text += "\n";
  const PageScreen screen = ParsePageSource(text, "t.page");
  EXPECT_EQ(screen.Char(0, 5), ' ');
  EXPECT_EQ(screen.Char(0, 8), 'B');
  // A help line's tabs stop where they show in the source, "line " and all,
  // so lines that line up in the editor line up in the window.
  const auto record = ParseHelpSource("line a\tb\nline abcdefghij\tc\n", "t.help");
  EXPECT_EQ(std::string(record.Lines[0].View()), "a  b");
  EXPECT_EQ(std::string(record.Lines[1].View()), "abcdefghij c");
}

TEST(ColourNames, EverySixteenByNameInAnyCaseAndGrayToo) {
  const std::vector<std::string> names = {"black",     "blue",          "green",       "cyan",
                                          "red",       "magenta",       "brown",       "light-grey",
                                          "dark-grey", "light-blue",    "light-green", "light-cyan",
                                          "light-red", "light-magenta", "yellow",      "white"};
  for (int c = 0; c < 16; ++c) {
    const std::string& name = names[static_cast<size_t>(c)];
    EXPECT_EQ(ColourByName(name), c) << name;
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ColourByName(upper), c) << upper;
    EXPECT_EQ(ColourName(c), name);
  }
  EXPECT_EQ(ColourByName("Light-Gray"), 7);
  EXPECT_EQ(ColourByName("dark-gray"), 8);
  for (const char* wrong : {"", "light", "lightgrey", "light grey", "orange", "7"}) {
    EXPECT_FALSE(ColourByName(wrong).has_value()) << wrong;
  }
}

TEST(ColourNames, AnAttributeIsHexOrForegroundOverBackground) {
  const SourcePlace place{"a.page", 3};
  struct Case {
    const char* word;
    uint8_t attribute;
  };
  const Case cases[] = {
      {"1F", 0x1F},
      {"4eh", 0x4E},
      {"white/blue", 0x1F},
      {"Yellow/RED", 0x4E},
      {"black/light-grey", 0x70},
      {"15/1", 0x1F},
      {"light-red/0", 0x0C},
      {"white/white", 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseAttribute(c.word, "the attribute", place), c.attribute) << c.word;
  }
  for (const char* wrong : {"white", "white/", "/blue", "white/orange", "16/1", "1G"}) {
    try {
      ParseAttribute(wrong, "the attribute", place);
      ADD_FAILURE() << wrong << ": accepted";
    } catch (const SourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("a.page:3: ", 0), 0u) << e.what();
    }
  }
}

TEST(ColourNames, PageAndHelpSourcesTakeThemWhereTheyTakeNumbers) {
  std::string page = "attribute white/blue\npaint 1 1 1 3 Black/Light-Grey\nscreen\n";
  for (int i = 0; i < 25; ++i) page += "\n";
  const PageScreen screen = ParsePageSource(page, "c.page");
  EXPECT_EQ(screen.Attribute(0, 0), 0x70);
  EXPECT_EQ(screen.Attribute(0, 3), 0x1F);

  const auto record =
      ParseHelpSource("text-colour YELLOW blue\nframe-colour light-gray black\n", "c.help");
  EXPECT_EQ(record.TextForeground, 14);
  EXPECT_EQ(record.TextBackground, 0x10);
  EXPECT_EQ(record.FrameForeground, 7);
  // A help window's background has no blink bit: a bright one is refused.
  EXPECT_THROW(ParseHelpSource("text-colour black yellow\n", "c.help"), SourceError);
}

}  // namespace
}  // namespace vantorel::vlfile
