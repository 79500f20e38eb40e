// Code page 437 as the display shows it.
#include "platform/pc/cp437.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_pc.hpp"

namespace vantorel::vpc {
namespace {

struct GlyphCase {
  uint8_t code;
  char32_t unicode;
};

// Codes below 20h have glyphs of their own here: 0Ah shows as a circle and does not end a line.
// Code 0 shows as a blank, just like 20h.
constexpr GlyphCase kGlyphs[] = {
    {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x1F, U'\u25BC'},
    {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'},
    {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xC9, U'\u2554'},
    {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDD, U'\u258C'}, {0xDE, U'\u2590'}, {0xDF, U'\u2580'},
    {0xE1, U'\u00DF'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'},
    {0xFF, U'\u00A0'},
};

TEST(Cp437, TrickyCodesShowTheirGlyphs) {
  for (const GlyphCase& c : kGlyphs) {
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(c.code)), static_cast<uint32_t>(c.unicode))
        << "code " << static_cast<int>(c.code);
  }
}

TEST(Cp437, EveryCodeButZeroRoundTrips) {
  // Zero is left out because it shares the blank with 20h, and the way back can give only one code
  // for it. The other 255 codes must therefore all have different characters.
  for (int code = 1; code < 256; ++code) {
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());  // no euro sign in 437
}

TEST(Cp437, Utf8EncodingOfEachLength) {
  // These four codes take one, two, three and two bytes in UTF-8. The four-byte form needs a
  // character from outside the code page, so it is tested through AppendUtf8.
  EXPECT_EQ(Cp437ToUtf8("A\x82\xC9\xFF"), "A\u00E9\u2554\u00A0");
  std::string out;
  AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

TEST(Cp437, ScreenRowIsUtf8) {
  HeadlessPc pc;
  // Ten bytes are five cells, each a character and then its attribute; the loop writes only the
  // characters.
  auto cells = pc.pc().memory().Raw(pc.pc().video().ScreenLinear(), 10);
  const uint8_t text[] = {0xC9, 0xCD, 0xBB, 0x01, 0x00};
  for (int i = 0; i < 5; ++i) cells[2 * i] = text[i];
  const std::string row = pc.ScreenRow(1);
  // Four glyphs of three bytes and the one-byte blank for code 0 make 13.
  EXPECT_EQ(row.substr(0, 13), "\u2554\u2550\u2557\u263A ");
  EXPECT_EQ(row.size(), 4u * 3u + 76u);  // four 3-byte glyphs, then 76 one-byte blanks
}

}  // namespace
}  // namespace vantorel::vpc
