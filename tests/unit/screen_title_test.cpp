// The page title read from the application's screen: four cells at the
// record's title place, upper-cased, anything else made "-".
#include "pages/screen_title.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

TEST(ScreenTitle, FourCellsAreReadAsTitleCharacters) {
  struct Case {
    std::string cells;
    std::string title;
  };
  // The last case passes its length because its fourth cell is a zero byte, where a string made
  // from the bare literal would end after three.
  const Case cases[] = {
      {"ab*1", "AB-1"},
      {"MAIN", "MAIN"},
      {"_-09", "_-09"},
      {"a b.", "A-B-"},
      {"zZ~@", "ZZ--"},
      {std::string("\x82\x9A\xFB\x00", 4),
       "----"},  // code page 437 letters and others are no title characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PagesFixture f;
    f.record().TitleRow = 3;
    f.record().TitleColumn = 40;
    f.services().screen.WriteText(3, 40, 0x1E, c.cells);
    // Three characters long, so a read that leaves the old title or its length in place fails both
    // checks below.
    f.pages().ScreenTitle.Assign("OLD");
    ReadScreenTitle(f.services().screen, f.record(), f.pages());
    EXPECT_EQ(f.pages().ScreenTitle.Str(), c.title);
    EXPECT_EQ(f.pages().ScreenTitle.length, 4);
  }
}

TEST(ScreenTitle, TheTitlePlaceComesFromTheRecord) {
  PagesFixture f;
  f.services().screen.WriteText(1, 76, 0x07, "MAIN");
  // Columns 77 to 80, the end of an 80-column row; both texts are on screen before either read, so
  // only the record's place can pick one.
  f.services().screen.WriteText(25, 77, 0x07, "cust");
  f.record().TitleRow = 25;
  f.record().TitleColumn = 77;
  ReadScreenTitle(f.services().screen, f.record(), f.pages());
  EXPECT_EQ(f.pages().ScreenTitle.Str(), "CUST");
  f.record().TitleRow = 1;
  f.record().TitleColumn = 76;
  ReadScreenTitle(f.services().screen, f.record(), f.pages());
  EXPECT_EQ(f.pages().ScreenTitle.Str(), "MAIN");
}

TEST(ScreenTitle, ThirtyEightCharactersStandForThemselvesAndAToZForTheirCapitals) {
  int themselves = 0;
  // An int, since a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<uint8_t>(c);
    const uint8_t got = TitleCharacter(ch);
    if (ch >= 'a' && ch <= 'z') {
      EXPECT_EQ(got, ch - 'a' + 'A') << c;
    } else if (got == ch) {
      ++themselves;
      EXPECT_TRUE(IsTitleCharacter(ch)) << c;
    } else {
      EXPECT_EQ(got, '-') << c;
    }
  }
  // 26 capitals, 10 digits, '-' and '_'; '-' counts because got == ch is tested before the
  // fallback.
  EXPECT_EQ(themselves, 38);
}

}  // namespace
}  // namespace vantorel::vlu
