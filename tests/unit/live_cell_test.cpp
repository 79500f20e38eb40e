// A hosted terminal's cells as the PC shows them: colours by name, index and
// value, the attributes, characters in code page 437, and wide characters
// over two cells of the screen image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/pc_screen.hpp"
#include "live/terminal_cell.hpp"

namespace vantorel::live {
namespace {

using Colour = TerminalColour;

// PcColourOf gives a PC colour number from 0 to 15. The two numberings swap the red and blue bits,
// so index 1 (red) becomes 4 and index 4 (blue) becomes 1, while bit 3 stays the bright bit: 9
// becomes 12.
TEST(LiveCell, ColoursBecomeTheNearestOfThePcsSixteen) {
  struct Case {
    const char* what;
    Colour colour;
    int pc;
  };
  // Above index 15 the nearest colour decides. Index 196 is 255,0,0: dark red AA0000 is off by 85
  // in one channel, light red FF5555 by 85 in two, so 4 wins over 12. Index 240 is grey 88, next
  // to the PC's 85, hence 8.
  const Case cases[] = {
      {"black", Colour::Indexed(0), 0},
      {"red is PC 4", Colour::Indexed(1), 4},
      {"green", Colour::Indexed(2), 2},
      {"yellow is brown", Colour::Indexed(3), 6},
      {"blue is PC 1", Colour::Indexed(4), 1},
      {"magenta", Colour::Indexed(5), 5},
      {"cyan is PC 3", Colour::Indexed(6), 3},
      {"white is light grey", Colour::Indexed(7), 7},
      {"bright black", Colour::Indexed(8), 8},
      {"bright red", Colour::Indexed(9), 12},
      {"bright blue", Colour::Indexed(12), 9},
      {"bright cyan", Colour::Indexed(14), 11},
      {"bright white", Colour::Indexed(15), 15},
      {"cube black", Colour::Indexed(16), 0},
      {"cube pure red is nearer dark red", Colour::Indexed(196), 4},
      {"cube dark blue", Colour::Indexed(19), 1},
      {"cube 175,95,0 is brown", Colour::Indexed(130), 6},
      {"cube white", Colour::Indexed(231), 15},
      {"darkest grey", Colour::Indexed(232), 0},
      {"grey 88", Colour::Indexed(240), 8},
      {"grey 168", Colour::Indexed(248), 7},
      {"lightest grey", Colour::Indexed(255), 15},
      {"direct PC brown", Colour::Direct(0xAA, 0x55, 0x00), 6},
      {"direct near red", Colour::Direct(0xB0, 0x10, 0x08), 4},
      {"direct orange", Colour::Direct(0xFF, 0x80, 0x40), 12},
      {"direct near light cyan", Colour::Direct(0x60, 0xF0, 0xF0), 11},
      {"direct black", Colour::Direct(0, 0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PcColourOf(c.colour, 7), c.pc);
  }
  // The second argument is what a default colour resolves to. Two different values show that it is
  // passed through and not fixed at 7.
  EXPECT_EQ(PcColourOf(Colour::Default(), 7), 7);
  EXPECT_EQ(PcColourOf(Colour::Default(), 0), 0);
}

// The order matters where attributes combine. Bold and reverse on the defaults go from 7 on 0 to 0
// on 7, and bold then sets bit 3 of the new foreground: 8 on 7, or 0x78. Bold applied first would
// have brightened what ends up as the background.
TEST(LiveCell, AttributesResolveDefaultsThenReverseBoldAndBlink) {
  struct Case {
    const char* what;
    TerminalCell cell;
    uint8_t attribute;
  };
  auto cell = [](Colour fg, Colour bg) {
    TerminalCell c;
    c.ch = U'x';
    c.foreground = fg;
    c.background = bg;
    return c;
  };
  // Takes the cell by value, so each row of the table gets its own changed copy. The flags go in
  // the order bold, reverse, blink, underline.
  auto with = [](TerminalCell c, bool bold, bool reverse, bool blink, bool underline = false) {
    c.bold = bold;
    c.reverse = reverse;
    c.blink = blink;
    c.underline = underline;
    return c;
  };
  const Colour def = Colour::Default();
  const Colour red = Colour::Indexed(1);
  const Colour blue = Colour::Indexed(4);
  const Colour bright_white = Colour::Indexed(15);
  const Colour bright_cyan = Colour::Indexed(14);
  // The high digit is the background and the low digit the foreground, in PC numbers: red on blue
  // is 4 on 1, so 0x14. Bright cyan is 11; with blink it keeps 11 & 7 = 3 and bit 7 is set again,
  // which gives the same 0xB4 as without blink.
  const Case cases[] = {
      {"defaults: light grey on black", cell(def, def), 0x07},
      {"red on blue", cell(red, blue), 0x14},
      {"default on blue", cell(def, blue), 0x17},
      {"red on default", cell(red, def), 0x04},
      {"bold brightens", with(cell(red, blue), true, false, false), 0x1C},
      {"bold on bright stays bright", with(cell(bright_white, def), true, false, false), 0x0F},
      {"reverse of the defaults", with(cell(def, def), false, true, false), 0x70},
      {"reverse swaps", with(cell(red, blue), false, true, false), 0x41},
      {"reverse, default background", with(cell(red, def), false, true, false), 0x40},
      {"bold after reverse brightens what is shown", with(cell(def, def), true, true, false), 0x78},
      {"bright background without blink", cell(red, bright_cyan), 0xB4},
      {"blink is bit 7", with(cell(red, blue), false, false, true), 0x94},
      // A bright background and blink share bit 7: the background keeps three bits.
      {"blink keeps three background bits", with(cell(red, bright_cyan), false, false, true), 0xB4},
      {"reverse and blink", with(cell(bright_white, def), false, true, true), 0xF0},
      {"underline shows nothing", with(cell(red, blue), false, false, false, true), 0x14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToPcCell(c.cell).attribute, c.attribute);
  }
}

TEST(LiveCell, CharactersAreCodePage437OrAQuestionMark) {
  struct Case {
    char32_t ch;
    uint8_t code;
  };
  // The code is looked up by glyph, not copied from the character's value: U+00E9 gives 0x82, and
  // U+263A gives 0x01 although the control character U+0001 itself gives a question mark.
  const Case cases[] = {
      {U'A', 'A'},       {U'~', '~'},          {U' ', ' '},       {0, ' '},  // empty: a space
      {U'\u2500', 0xC4}, {U'\u2554', 0xC9},    {U'\u2588', 0xDB}, {U'\u00E9', 0x82},
      {U'\u263A', 0x01}, {U'\u00A0', 0xFF},    {U'\u20AC', '?'},  // the euro sign has no code
      {U'\u4E2D', '?'},  {U'\U0001F600', '?'}, {U'\x01', '?'},    // a control character is no glyph
  };
  for (const Case& c : cases) {
    TerminalCell cell;
    cell.ch = c.ch;
    SCOPED_TRACE(static_cast<uint32_t>(c.ch));
    EXPECT_EQ(ToPcCell(cell).code, c.code);
  }
}

// One cell per character, with everything but the character left at its default. Width is not
// worked out from the text, so a test that wants a wide character sets it itself.
std::vector<TerminalCell> Row(std::u32string_view text) {
  std::vector<TerminalCell> cells;
  for (char32_t ch : text) {
    TerminalCell cell;
    cell.ch = ch;
    cells.push_back(cell);
  }
  return cells;
}

TEST(LiveScreen, TheImageIsCharacterThenAttributeRowAfterRow) {
  // Two rows of three columns, stored row after row, so cell 4 is the "d" in the middle of the
  // second row. Blue on light grey is 1 on 7, hence 0x71.
  TerminalGrid grid{2, 3, Row(U"ab\u2502cd ")};
  grid.cells[4].foreground = Colour::Indexed(4);
  grid.cells[4].background = Colour::Indexed(7);
  // Replaces the trailing space with an empty cell, which must still come out as a space and keep
  // its place in the image.
  grid.cells[5].ch = 0;
  const std::vector<uint8_t> want = {'a', 0x07, 'b', 0x07, 0xB3, 0x07,
                                     'c', 0x07, 'd', 0x71, ' ',  0x07};
  EXPECT_EQ(ToPcScreen(grid), want);
}

TEST(LiveScreen, AWideCharacterTakesItsCellAndASpaceInItsAttribute) {
  // The emulator leaves something in the second half; the image shows a space.
  TerminalGrid grid{1, 5, Row(U"a\u4E2DZ\u2550b")};
  grid.cells[1].width = 2;
  grid.cells[1].foreground = Colour::Indexed(3);
  grid.cells[1].background = Colour::Indexed(4);
  grid.cells[3].width = 2;  // a wide character with a code page 437 code
  // Yellow on blue is 6 on 1, so 0x16 appears twice: the "Z" and its own 0x07 are both replaced.
  // In the same way the "b" after the wide U+2550 becomes a space.
  const std::vector<uint8_t> want = {'a', 0x07, '?', 0x16, ' ', 0x16, 0xCD, 0x07, ' ', 0x07};
  EXPECT_EQ(ToPcScreen(grid), want);

  // At the row's end it keeps its one cell.
  TerminalGrid at_end{1, 2, Row(U"a\u4E2D")};
  // There is no next cell in the row to cover, so the image must stay at two cells, four bytes,
  // and not run past the row.
  at_end.cells[1].width = 2;
  const std::vector<uint8_t> kept = {'a', 0x07, '?', 0x07};
  EXPECT_EQ(ToPcScreen(at_end), kept);
}

// The image's size follows from the rows and columns, not from how many cells are stored: one cell
// in a 1 by 2 grid still gives four bytes, the rest filled with spaces in 0x07.
TEST(LiveScreen, MissingCellsAreEmpty) {
  const TerminalGrid grid{1, 2, Row(U"x")};
  const std::vector<uint8_t> want = {'x', 0x07, ' ', 0x07};
  EXPECT_EQ(ToPcScreen(grid), want);
}

}  // namespace
}  // namespace vantorel::live
