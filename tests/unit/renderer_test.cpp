// The terminal renderer, checked by what a terminal emulator shows after it.
#include "platform/terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "platform/pc/cp437.hpp"
#include "platform/terminal/palette.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "support/padded_terminfo.hpp"
#include "support/screen_difference.hpp"
#include "support/vterm_screen.hpp"
#include "support/xterm_caps.hpp"

namespace vantorel::vpc::term {
namespace {

using test::CursorIfShown;
using test::Difference;
using test::VtermScreen;

// Indexed by the PC colour number and written as 0xRRGGBB, the form that Foreground() and
// Background() are compared in. Bit 0 adds blue, bit 1 green, bit 2 red and bit 3 brightness, so 1
// is 0x0000AA and 9 is 0x5555FF. Entry 6 breaks the pattern: red plus green would give 0xAAAA00,
// but the PC shows 0xAA5500.
constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Another description, loaded anew: its strings are sent by its own rules
// (padding), so it is the one loaded while they are.
TerminalCaps Described(const char* term, ColourDepth depth, int columns, int rows) {
  TerminalCaps caps = LoadTerminfo(-1, term, nullptr).value();
  // The case's own depth and size replace what the description gave, so one description can serve
  // several cases: kPadded runs at 16 and at 8 colours.
  caps.depth = depth;
  caps.columns = columns;
  caps.rows = rows;
  return caps;
}

// The terminal cannot blink by itself: the renderer draws the blink phases.
TerminalCaps WithoutBlink(TerminalCaps caps) {
  // An empty string means that the terminal lacks the ability. With no blink string,
  // FollowsBlinkPhase() can be true and a hidden phase is drawn as spaces.
  caps.blink = TermString();
  return caps;
}

// Cells are stored row by row as pairs, the character first and its attribute after it, so 80 by
// 25 makes 4000 bytes. The cursor, the blink flags and the monochrome flag keep Frame's defaults,
// and a test that depends on them sets them itself.
Frame BlankFrame(int columns = 80, int rows = 25, uint8_t attribute = 0x07) {
  Frame frame;
  frame.columns = columns;
  frame.rows = rows;
  for (int i = 0; i < columns * rows; ++i) {
    frame.cells.push_back(' ');
    frame.cells.push_back(attribute);
  }
  return frame;
}

// A cell's pair starts at twice its running number: with 80 columns, row 1, column 2 is cell 82,
// so its character is byte 164 and its attribute byte 165. Nothing is checked here, so the caller
// must pass a row and a column inside the frame.
void Put(Frame& frame, int row, int column, uint8_t character, uint8_t attribute) {
  frame.cells[2 * (row * frame.columns + column)] = character;
  frame.cells[2 * (row * frame.columns + column) + 1] = attribute;
}

// The column simply counts up, and rows lie one after another in the cells, so text that is too
// long would run on into the next row. Ten characters from column 70 of an 80-column row just fit,
// ending at column 79.
void Write(Frame& frame, int row, int column, std::string_view text, uint8_t attribute) {
  for (const char ch : text) Put(frame, row, column++, static_cast<uint8_t>(ch), attribute);
}

// Draws one frame on a fresh emulator of the terminal's size.
void Show(VtermScreen& screen, const TerminalCaps& caps, const Frame& frame) {
  // A new renderer has no earlier frame to compare with, so Render() draws the whole picture. That
  // makes the result the reference against which the update tests measure a renderer that has
  // drawn many frames.
  Renderer renderer(caps);
  screen.Feed(renderer.Render(frame));
}

// --- Characters -----------------------------------------------------------

struct GlyphCase {
  // The byte in the frame's cell and, in the next field, the character that the emulator must show
  // for it.
  uint8_t code;
  char32_t shown;
};

// Written out by hand, so that the renderer is held to fixed characters and not just to its own
// conversion function. Codes below 0x20 are pictures here, not control characters: 0x0A must
// appear as U+25D9 and must not move the cursor down. Code 0x00 shows as a space.
constexpr GlyphCase kGlyphs[] = {
    {0xC4, U'\u2500'}, {0xB3, U'\u2502'}, {0xDA, U'\u250C'}, {0xBF, U'\u2510'}, {0xC5, U'\u253C'},
    {0xC9, U'\u2554'}, {0xBB, U'\u2557'}, {0xC8, U'\u255A'}, {0xBC, U'\u255D'}, {0xCD, U'\u2550'},
    {0xBA, U'\u2551'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xDB, U'\u2588'},
    {0xDC, U'\u2584'}, {0xDD, U'\u258C'}, {0xDE, U'\u2590'}, {0xDF, U'\u2580'}, {0xFA, U'\u00B7'},
    {0xF9, U'\u2219'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'}, {0x01, U'\u263A'}, {0x02, U'\u263B'},
    {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'},
    {0x12, U'\u2195'}, {0x18, U'\u2191'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'},
    {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x00, U' '},      {0x41, U'A'},
};

TEST(RendererGlyphs, Cp437CodesShowTheirUnicodeGlyphs) {
  Frame frame = BlankFrame();
  int column = 0;
  for (const GlyphCase& c : kGlyphs) Put(frame, 0, column++, c.code, 0x07);
  // The 256 codes fill rows 1 to 4, clear of the hand-picked ones in row 0. Code 255 lands in row
  // 4, column 15, since 255 / 80 is 3 and the remainder is 15.
  for (int code = 0; code < 256; ++code) Put(frame, 1 + code / 80, code % 80, code, 0x07);
  VtermScreen screen(25, 80);
  Show(screen, test::XtermCaps(ColourDepth::k256), frame);

  column = 0;
  for (const GlyphCase& c : kGlyphs) {
    EXPECT_EQ(static_cast<uint32_t>(screen.Glyph(0, column++)), static_cast<uint32_t>(c.shown))
        << "code " << static_cast<int>(c.code);
  }
  // Every code takes exactly one cell, so the cells after it stay in line.
  for (int code = 0; code < 256; ++code) {
    const int row = 1 + code / 80;
    // This compares with the program's own conversion, so it shows that the renderer uses that
    // table for each code; the check of row 0 above ties the table to known characters.
    EXPECT_EQ(static_cast<uint32_t>(screen.Glyph(row, code % 80)),
              static_cast<uint32_t>(Cp437ToUnicode(code)))
        << "code " << code;
    // A character that the emulator counted as two cells wide would push the rest of the row to
    // the right, and the renderer's idea of the cursor's place would be wrong from there on.
    EXPECT_EQ(screen.Cell(row, code % 80).width, 1) << "code " << code;
  }
}

// --- Colours --------------------------------------------------------------

TEST(RendererColours, DirectColourShowsThePcPaletteExactly) {
  Frame frame = BlankFrame(80, 25, 0x00);
  for (int fg = 0; fg < 16; ++fg) Put(frame, 0, fg, 'X', fg);
  // Only backgrounds 0 to 7 are tried, because a higher one would set bit 7 of the attribute,
  // which stands for blinking unless blink is disabled. Background 4 gives 0x4F, white on red.
  for (int bg = 0; bg < 8; ++bg) Put(frame, 1, bg, 'X', (bg << 4) | 0x0F);
  VtermScreen screen(25, 80);
  Show(screen, test::XtermCaps(ColourDepth::kDirect), frame);

  for (int fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(screen.Foreground(0, fg), kPalette[fg]) << "foreground " << fg;
    EXPECT_EQ(screen.Background(0, fg), 0x000000u) << "foreground " << fg;
  }
  for (int bg = 0; bg < 8; ++bg) {
    EXPECT_EQ(screen.Background(1, bg), kPalette[bg]) << "background " << bg;
  }
  EXPECT_EQ(screen.Foreground(0, 6), 0xAA5500u);  // brown, not dark yellow
  // No cell is left to the terminal's default colours, not even a blank one.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const VTermScreenCell cell = screen.Cell(row, column);
      // A default colour is whatever the user's terminal is set to, so a blank cell left in it
      // could look different from black even though the emulator shows nothing wrong.
      ASSERT_FALSE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
          << row << "," << column;
    }
  }
}

// The colours of the 256-colour indexes 16..255 as xterm defines them (the
// emulator's own grey ramp differs, so it cannot serve here).
uint32_t XtermColour(int index) {
  // Indexes 16 to 231 form a cube of six levels for each of red, green and blue, and 232 to 255 a
  // ramp of greys. Index 130 is 114 in the cube: red level 3, green level 1, blue level 0, so
  // 0xAF5F00. Index 248 is the grey 8 + 10 * 16 = 168, so 0xA8A8A8.
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const uint32_t grey = 8 + 10 * (index - 232);
    return (grey << 16) | (grey << 8) | grey;
  }
  const int cube = index - 16;
  return (kLevels[cube / 36] << 16) | (kLevels[cube / 6 % 6] << 8) | kLevels[cube % 6];
}

// Adds the squares of the differences in blue, green and red. From 0xAAAAAA, the grey 0xA8A8A8 is
// 3 * 2 * 2 = 12 away and the cube's 0xAFAFAF is 3 * 5 * 5 = 75, which is why PC colour 7 is
// expected to become index 248.
uint32_t SquaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Both channels become signed before the subtraction; as unsigned numbers, a smaller minus a
    // larger one would wrap around.
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

TEST(RendererColours, With256ColoursTheNearestCubeOrGreyIsChosen) {
  // Indexes the emulator's palette puts nearest to each PC colour.
  constexpr int kExpected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};
  Frame frame = BlankFrame();
  for (int fg = 0; fg < 16; ++fg) Put(frame, 0, fg, 'X', fg);
  VtermScreen screen(25, 80);
  Show(screen, test::XtermCaps(ColourDepth::k256), frame);
  for (int fg = 0; fg < 16; ++fg) {
    const VTermScreenCell cell = screen.Cell(0, fg);
    // The colour must arrive as a palette index. A terminal with 256 colours may not understand a
    // direct colour, even if this emulator does.
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << fg;
    EXPECT_EQ(cell.fg.indexed.idx, kExpected[fg]) << "PC colour " << fg;
  }
  // Index 130 is 0xAF5F00, which is still brown: its red of 175 is well above its green of 95.
  const uint32_t brown = XtermColour(kExpected[6]);
  EXPECT_GT(brown >> 16, (brown >> 8) & 0xFF);  // more red than green, and no blue
  EXPECT_EQ(brown & 0xFF, 0u);
}

// Steps of 17 give the 16 levels from 0 to 255 in each channel, 4096 colours in all. The levels
// 0x00, 0x55, 0xAA and 0xFF are among them, so the whole PC palette is covered. Each answer is
// compared with all 240 allowed indexes, and a tie passes, because either of two equally near
// colours will do.
TEST(RendererColours, Nearest256IsTheNearestAndNeverAThemeColour) {
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        const int index = Nearest256(Rgb{uint8_t(r), uint8_t(g), uint8_t(b)});
        // Indexes 0 to 15 are the colours that users commonly change through a theme, so their
        // real shade is unknown and they must not be chosen as a nearest match.
        ASSERT_GE(index, 16);
        ASSERT_LE(index, 255);
        const uint32_t colour = (r << 16) | (g << 8) | b;
        const uint32_t chosen = SquaredDistance(colour, XtermColour(index));
        for (int other = 16; other < 256; ++other) {
          ASSERT_LE(chosen, SquaredDistance(colour, XtermColour(other)))
              << std::hex << colour << " took " << std::dec << index << " over " << other;
        }
      }
    }
  }
}

// PC palette index → ANSI index: the PC has blue in bit 0, ANSI red.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST(RendererColours, SixteenAndEightColoursUseAnsiOrder) {
  Frame frame = BlankFrame();
  frame.blink_enabled = false;  // bit 7: bright backgrounds
  for (int i = 0; i < 16; ++i) {
    Put(frame, 0, i, 'X', i);
    // Moves the colour number into the background half of the attribute: its low three bits go to
    // bits 4 to 6 and its bit 3 to bit 7. For 9 that is 0x10 | 0x80 | 0x07 = 0x97, grey on bright
    // blue.
    Put(frame, 1, i, 'X', ((i & 7) << 4) | ((i & 8) << 4) | 0x07);
  }
  for (const ColourDepth depth : {ColourDepth::k16, ColourDepth::k8}) {
    SCOPED_TRACE(depth == ColourDepth::k16 ? "16 colours" : "8 colours");
    VtermScreen screen(25, 80);
    Show(screen, test::XtermCaps(depth), frame);
    for (int i = 0; i < 16; ++i) {
      const VTermScreenCell fg = screen.Cell(0, i);
      const VTermScreenCell bg = screen.Cell(1, i);
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&fg.fg) && VTERM_COLOR_IS_INDEXED(&bg.bg));
      if (depth == ColourDepth::k16) {
        // PC colour 9, bright blue, must come out as ANSI 12. Bold has to stay off, since the
        // index already carries the brightness and many terminals would change the weight of the
        // letters.
        EXPECT_EQ(fg.fg.indexed.idx, kAnsi[i]) << "foreground " << i;
        EXPECT_FALSE(fg.attrs.bold) << "foreground " << i;
        EXPECT_EQ(bg.bg.indexed.idx, kAnsi[i]) << "background " << i;
      } else {
        // Only eight indexes exist here, so PC colour 9 becomes ANSI 12 & 7 = 4 and its brightness
        // is expressed by bold. Bold affects only the text, so a bright background falls back to
        // its dark form.
        EXPECT_EQ(fg.fg.indexed.idx, kAnsi[i] & 7) << "foreground " << i;
        EXPECT_EQ(fg.attrs.bold != 0, i >= 8) << "foreground " << i;
        EXPECT_EQ(bg.bg.indexed.idx, kAnsi[i] & 7) << "background " << i;
      }
    }
  }
}

// The renderer remembers the colours that it last set, its pen, and this test counts the colour
// strings in one update to show that an unchanged half is not sent again. The first frame leaves
// the pen at white on blue; the text then needs yellow once, and the last letter needs red once.
TEST(RendererColours, AChangeOfOneColourSendsOnlyThatOne) {
  const TerminalCaps caps = test::XtermCaps(ColourDepth::kDirect);
  Renderer renderer(caps);
  Frame frame = BlankFrame(80, 25, 0x1F);
  renderer.Render(frame);
  Write(frame, 12, 40, "xy", 0x1E);  // yellow on the same blue
  Put(frame, 12, 42, 'z', 0x4E);     // and yellow on red
  const std::string update = renderer.Render(frame);
  const auto count = [&update](const std::string& bytes) {
    size_t n = 0;
    // Starting again one byte after each match counts overlapping matches too, so no repetition is
    // missed.
    for (size_t at = update.find(bytes); at != std::string::npos; at = update.find(bytes, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count(caps.set_foreground_rgb.Bytes(0xFF, 0xFF, 0x55)), 1u) << update;
  EXPECT_EQ(count(caps.set_background_rgb.Bytes(0x00, 0x00, 0xAA)), 0u) << update;
  EXPECT_EQ(count(caps.set_background_rgb.Bytes(0xAA, 0x00, 0x00)), 1u) << update;
  // A reset would clear both colours, and the blue that has not changed would have to be sent
  // again.
  EXPECT_EQ(count(caps.exit_attributes.Bytes()), 0u) << update;
}

// --- Blink ----------------------------------------------------------------

struct BlinkCase {
  // One cell and what the emulator must show for it. The foreground is compared only where a glyph
  // is expected, as a space shows none of it.
  const char* name;
  uint8_t attribute;
  bool blink_enabled;
  bool blink_visible;
  char32_t glyph;
  uint32_t foreground;
  uint32_t background;
};

// Bit 7 of the attribute has two meanings. With blink enabled, 0x9E is a blinking yellow on blue,
// colour 1; with blink disabled it is a steady yellow on bright blue, colour 9. The phase matters
// only in the first meaning, so 0xCE with blink disabled keeps its letter in the hidden phase.
constexpr BlinkCase kBlinkCases[] = {
    {"blinking, shown phase", 0x9E, true, true, U'X', 0xFFFF55, 0x0000AA},
    {"blinking, hidden phase", 0x9E, true, false, U' ', 0xFFFF55, 0x0000AA},
    {"blink off: bright background", 0x9E, false, true, U'X', 0xFFFF55, 0x5555FF},
    {"blink off, either phase", 0xCE, false, false, U'X', 0xFFFF55, 0xFF5555},
    {"no blink bit, hidden phase", 0x1E, true, false, U'X', 0xFFFF55, 0x0000AA},
};

TEST(RendererBlink, PhaseAndBrightBackground) {
  for (const BlinkCase& c : kBlinkCases) {
    SCOPED_TRACE(c.name);
    Frame frame = BlankFrame();
    frame.blink_enabled = c.blink_enabled;
    frame.blink_visible = c.blink_visible;
    Put(frame, 3, 4, 'X', c.attribute);
    VtermScreen screen(25, 80);
    // The terminal's own blink is taken away because a renderer that has it leaves the phases to
    // the terminal and would show the letter in both of them.
    Show(screen, WithoutBlink(test::XtermCaps(ColourDepth::kDirect)), frame);
    EXPECT_EQ(static_cast<uint32_t>(screen.Glyph(3, 4)), static_cast<uint32_t>(c.glyph));
    // In the hidden phase the cell is a space whose foreground cannot be seen, so the renderer may
    // leave any colour there; the background must still be right.
    if (c.glyph != U' ') {
      EXPECT_EQ(screen.Foreground(3, 4), c.foreground);
    }
    EXPECT_EQ(screen.Background(3, 4), c.background);
    // The renderer blinks by itself: the terminal's blink is never asked for.
    EXPECT_FALSE(screen.Cell(3, 4).attrs.blink);
  }
}

// A cell counts as blinking only if its two phases look different. A space has no ink to hide and
// an invisible cell has none to show, so neither counts, although bit 7 is set. The monochrome
// underline is visible under a space as well, so that one does count.
TEST(RendererBlink, BlinkingCellsAreThoseThatChangeWithThePhase) {
  struct Case {
    const char* name;
    uint8_t character;
    uint8_t attribute;
    bool blink_enabled;
    bool monochrome;
    bool blinks;
  };
  constexpr Case kCases[] = {
      {"blinking letter", 'A', 0x87, true, false, true},
      {"blink disabled", 'A', 0x87, false, false, false},
      {"no blink bit", 'A', 0x07, true, false, false},
      {"blinking space", ' ', 0x87, true, false, false},
      {"blinking underlined space", ' ', 0x81, true, true, true},
      {"blinking invisible cell", 'A', 0x80, true, true, false},
  };
  for (const Case& c : kCases) {
    Frame frame = BlankFrame();
    frame.blink_enabled = c.blink_enabled;
    frame.monochrome = c.monochrome;
    // The rest of the frame is blank without a blink bit, so the answer depends on this cell
    // alone.
    Put(frame, 10, 10, c.character, c.attribute);
    EXPECT_EQ(Renderer::HasBlinkingCells(frame), c.blinks) << c.name;
  }
}

// Where the terminal can blink, the renderer sends the letter with the blink attribute and ignores
// the frame's phase. The frame starts in the hidden phase on purpose: the letter has to be drawn
// nevertheless, or the terminal would have nothing to blink.
TEST(RendererBlink, TheTerminalsOwnBlinkShowsTheShownPhaseOnce) {
  const TerminalCaps caps = test::XtermCaps(ColourDepth::kDirect);
  // Without this string the renderer would draw the phases itself, and the checks below would be
  // testing something else.
  ASSERT_FALSE(caps.blink.empty());
  Frame frame = BlankFrame();
  frame.blink_visible = false;
  Put(frame, 3, 4, 'X', 0x9E);
  Put(frame, 3, 5, ' ', 0x9E);  // a blinking blank looks the same in both phases
  Put(frame, 3, 6, 'Y', 0x1E);
  Renderer renderer(caps);
  VtermScreen screen(25, 80);
  screen.Feed(renderer.Render(frame));
  EXPECT_EQ(screen.Glyph(3, 4), U'X');
  EXPECT_TRUE(screen.Cell(3, 4).attrs.blink);
  EXPECT_EQ(screen.Foreground(3, 4), 0xFFFF55u);
  EXPECT_EQ(screen.Background(3, 4), 0x0000AAu);
  EXPECT_FALSE(screen.Cell(3, 5).attrs.blink);
  EXPECT_FALSE(screen.Cell(3, 6).attrs.blink);
  EXPECT_EQ(screen.Glyph(3, 6), U'Y');
  // A renderer without the terminal's blink must be given the frame again when the phase changes;
  // this one need not be. The next line asks the same about the same frame with the string
  // removed.
  EXPECT_FALSE(renderer.FollowsBlinkPhase(frame));
  EXPECT_TRUE(Renderer(WithoutBlink(caps)).FollowsBlinkPhase(frame));

  frame.blink_visible = true;  // the terminal blinks it: nothing to draw
  EXPECT_EQ(renderer.Render(frame), "");

  // The cell's bytes stay the same and only their meaning changes, so comparing bytes would not
  // find this difference. The renderer has to compare what the cells look like in each mode.
  frame.blink_enabled = false;  // bit 7 now brightens the background
  screen.Feed(renderer.Render(frame));
  EXPECT_FALSE(screen.Cell(3, 4).attrs.blink);
  EXPECT_EQ(screen.Background(3, 4), 0x5555FFu);
  EXPECT_FALSE(renderer.FollowsBlinkPhase(frame));
}

TEST(RendererBlink, APhaseChangeRewritesOnlyTheBlinkingCells) {
  Frame frame = BlankFrame(80, 25, 0x1F);
  // Steady text stands on the even rows and the blinking word alone on row 7, so a part of the
  // steady text in the update would mean that unrelated rows were written again.
  for (int row = 0; row < 25; row += 2) Write(frame, row, 0, "steady text", 0x1E);
  Write(frame, 7, 30, "BLINK", 0x9C);
  Renderer renderer(WithoutBlink(test::XtermCaps(ColourDepth::kDirect)));
  VtermScreen screen(25, 80);
  screen.Feed(renderer.Render(frame));
  frame.blink_visible = false;
  const std::string hidden = renderer.Render(frame);
  screen.Feed(hidden);
  EXPECT_EQ(hidden.find("steady"), std::string::npos);
  EXPECT_EQ(screen.Glyph(7, 30), U' ');
  EXPECT_EQ(screen.Glyph(7, 34), U' ');
  // The five blinking cells, written as spaces (xterm's strings hold none).
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), ' '), 5) << ::testing::PrintToString(hidden);
  // Going back to the shown phase must bring the letters back from the frame: the word starts at
  // column 30, so column 32 holds its third letter.
  frame.blink_visible = true;
  screen.Feed(renderer.Render(frame));
  EXPECT_EQ(screen.Glyph(7, 32), U'I');
}

// --- Monochrome -----------------------------------------------------------

struct MonoCase {
  // The colours are those a direct-colour terminal must show. Where no glyph is expected, the
  // foreground is given as 0 and is not compared.
  uint8_t attribute;
  bool blink_enabled;
  bool shows_glyph;
  uint32_t foreground;
  uint32_t background;
  bool underline;
};

// On the monochrome adapter an attribute is not a pair of colours: a few values have a meaning of
// their own and the others look normal. So 0x02 is plain grey and not green, and 0x11 is not
// underlined, although its low bits match those of 0x01.
constexpr MonoCase kMonoCases[] = {
    {0x07, true, true, 0xAAAAAA, 0x000000, false},   // normal
    {0x02, true, true, 0xAAAAAA, 0x000000, false},   // any other attribute: normal
    {0x77, true, true, 0xAAAAAA, 0x000000, false},   //
    {0x11, true, true, 0xAAAAAA, 0x000000, false},   // underline needs a black background
    {0x0F, true, true, 0xFFFFFF, 0x000000, false},   // intensity
    {0x00, true, false, 0, 0x000000, false},         // invisible
    {0x08, true, false, 0, 0x000000, false},         // invisible, even with intensity
    {0x70, true, true, 0x000000, 0xAAAAAA, false},   // reverse
    {0x01, true, true, 0xAAAAAA, 0x000000, true},    // underline
    {0x09, true, true, 0xFFFFFF, 0x000000, true},    // bright underline
    {0x87, false, true, 0xAAAAAA, 0x555555, false},  // blink off: bright background
    {0xF0, false, true, 0x000000, 0xFFFFFF, false},  // bright reverse
};

TEST(RendererMonochrome, AttributesShowAsTheMonochromeAdapterDoes) {
  for (const MonoCase& c : kMonoCases) {
    SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << int(c.attribute));
    Frame frame = BlankFrame();
    frame.monochrome = true;
    frame.blink_enabled = c.blink_enabled;
    Put(frame, 2, 2, 'M', c.attribute);
    VtermScreen screen(25, 80);
    Show(screen, test::XtermCaps(ColourDepth::kDirect), frame);
    // An invisible cell has to reach the emulator as a space, not as a letter in black on black,
    // which a user could still select and copy.
    EXPECT_EQ(screen.Glyph(2, 2), c.shows_glyph ? U'M' : U' ');
    if (c.shows_glyph) {
      EXPECT_EQ(screen.Foreground(2, 2), c.foreground);
    }
    EXPECT_EQ(screen.Background(2, 2), c.background);
    EXPECT_EQ(screen.Cell(2, 2).attrs.underline != 0, c.underline);
  }
}

// Eight colours have no bright grey, so intensity must become bold on colour 7. In the hidden
// phase of a blinking underlined letter, the underline has to go together with the letter, or a
// line would stay behind under an empty cell.
TEST(RendererMonochrome, BlinkAndIntensityWithEightColours) {
  Frame frame = BlankFrame();
  frame.monochrome = true;
  frame.blink_visible = false;
  Put(frame, 0, 0, 'I', 0x0F);  // intensity: bold light grey
  Put(frame, 0, 1, 'B', 0x81);  // blinking underline, hidden phase
  VtermScreen screen(25, 80);
  Show(screen, WithoutBlink(test::XtermCaps(ColourDepth::k8)), frame);
  const VTermScreenCell bright = screen.Cell(0, 0);
  EXPECT_TRUE(bright.attrs.bold);
  EXPECT_EQ(bright.fg.indexed.idx, 7);
  EXPECT_EQ(screen.Glyph(0, 1), U' ');
  EXPECT_FALSE(screen.Cell(0, 1).attrs.underline);
}

// --- Cursor ---------------------------------------------------------------

struct CursorCase {
  // The state that the frame asks for and what the emulator must report after it. The first two
  // values of a cursor are its row and column, the last two whether it is visible and whether it
  // is a block.
  const char* name;
  CursorState cursor;
  bool visible;
  int shape;
};

// The last case asks for a visible cursor in row 25 of a screen whose rows end at 24. There is no
// such place on the terminal, so the cursor must be hidden and not moved to the nearest row.
const CursorCase kCursorCases[] = {
    {"underline", {5, 10, 6, 7, true, false}, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
    {"block", {24, 79, 0, 7, true, true}, true, VTERM_PROP_CURSORSHAPE_BLOCK},
    {"hidden", {3, 3, 0x20, 0, false, false}, false, VTERM_PROP_CURSORSHAPE_UNDERLINE},
    {"below the screen", {25, 0, 6, 7, true, false}, false, VTERM_PROP_CURSORSHAPE_UNDERLINE},
};

TEST(RendererCursor, PlaceVisibilityAndShape) {
  for (const CursorCase& c : kCursorCases) {
    SCOPED_TRACE(c.name);
    Frame frame = BlankFrame();
    frame.cursor = c.cursor;
    VtermScreen screen(25, 80);
    Show(screen, test::XtermCaps(ColourDepth::k256), frame);
    EXPECT_EQ(screen.cursor_visible(), c.visible);
    EXPECT_EQ(screen.cursor_shape(), c.shape);
    EXPECT_TRUE(screen.cursor_blinks());
    // A hidden cursor may be left wherever the drawing ended, so its place is compared only when
    // it can be seen.
    if (c.visible) {
      EXPECT_EQ(screen.CursorPosition().row, c.cursor.row);
      EXPECT_EQ(screen.CursorPosition().col, c.cursor.column);
    }
  }
}

constexpr int kBlinkingBlock = 1;  // the cursor style's number

// The renderer keeps the cursor's last shape and place between frames. One cursor is moved,
// hidden, shown and reshaped in turn here, so each step depends on what the steps before it left
// in the renderer and the emulator.
TEST(RendererCursor, ShapeIsSentWhenItChangesAndSurvivesHiding) {
  const TerminalCaps caps = test::XtermCaps(ColourDepth::k256);
  Renderer renderer(caps);
  VtermScreen screen(25, 80);
  Frame frame = BlankFrame();
  frame.cursor = {1, 1, 0, 7, true, true};
  screen.Feed(renderer.Render(frame));

  frame.cursor.column = 2;
  const std::string moved = renderer.Render(frame);
  // No shape: it did not change. The move is cheaper than an address.
  EXPECT_EQ(moved.find(caps.cursor_style.Bytes(kBlinkingBlock)), std::string::npos);
  // The cursor goes one column to the right in the same row, which a relative move can say in
  // fewer bytes than a full row and column.
  EXPECT_LT(moved.size(), caps.cursor_address.Bytes(1, 2).size());
  screen.Feed(moved);

  frame.cursor.visible = false;
  screen.Feed(renderer.Render(frame));
  EXPECT_FALSE(screen.cursor_visible());
  frame.cursor.visible = true;
  screen.Feed(renderer.Render(frame));
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_TRUE(screen.cursor_blinks());  // xterm's cnorm stops the blinking; the style restores it
  EXPECT_EQ(screen.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);

  frame.cursor.block = false;
  screen.Feed(renderer.Render(frame));
  EXPECT_EQ(screen.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  // Hiding, showing and reshaping do not change the place, so the cursor must still be in the
  // column it was moved to before.
  EXPECT_EQ(screen.CursorPosition().col, 2);
}

// --- Smaller terminals, the last cell -------------------------------------

TEST(RendererClipping, ASmallerTerminalShowsTheTopLeftOfTheFrame) {
  Frame frame = BlankFrame();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Letters advance by one along both rows and columns, and the colour follows the column. A
      // picture that is shifted by a cell, or wrapped at the wrong width, therefore shows the
      // wrong letter or colour.
      Put(frame, row, column, 'A' + (row + column) % 26, 0x10 | (column % 16));
    }
  }
  frame.cursor = {3, 50, 6, 7, true, false};  // beyond the terminal's width
  // The emulator takes rows before columns, while XtermCaps() takes columns before rows; both
  // describe a terminal of 40 columns by 10 rows.
  VtermScreen screen(10, 40);
  Show(screen, test::XtermCaps(ColourDepth::kDirect, 40, 10), frame);
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 40; ++column) {
      ASSERT_EQ(screen.Glyph(row, column), char32_t(U'A' + (row + column) % 26))
          << row << "," << column;
      ASSERT_EQ(screen.Foreground(row, column), kPalette[column % 16]) << row << "," << column;
    }
  }
  // Column 50 is inside the frame but outside the 40 columns of the terminal. The cursor must be
  // hidden; shown at the edge, it would point at the wrong cell.
  EXPECT_FALSE(screen.cursor_visible());
}

TEST(RendererClipping, TheBottomRightCellIsLeftAloneWhereWritingItScrolls) {
  TerminalCaps caps = test::XtermCaps(ColourDepth::kDirect);
  // On such a terminal, writing the cell in the last row and column moves the whole picture up a
  // row, so the renderer has to give up that one cell. Its left neighbour, at column 78, must
  // still be drawn.
  caps.last_cell_scrolls = true;
  const Frame frame = BlankFrame(80, 25, 0x1F);
  VtermScreen screen(25, 80);
  Show(screen, caps, frame);
  EXPECT_TRUE(screen.DefaultBackground(24, 79));  // as cleared
  EXPECT_EQ(screen.Background(24, 78), 0x0000AAu);
  EXPECT_EQ(screen.Background(0, 0), 0x0000AAu);
}

// --- Only the terminal's own strings --------------------------------------

TEST(RendererCaps, SendsNothingButTheDescribedStrings) {
  // Printable stand-ins for every string: an escape in the output would have
  // been made up by the renderer.
  TerminalCaps caps;
  caps.cursor_address = TermTemplate("<cup %p1%d %p2%d>");
  caps.clear_screen = TermString("<clear>");
  caps.exit_attributes = TermString("<sgr0>");
  caps.bold = TermString("<bold>");
  caps.underline = TermString("<smul>");
  caps.reverse = TermString("<rev>");
  caps.cursor_invisible = TermString("<civis>");
  caps.cursor_normal = TermString("<cnorm>");
  caps.cursor_style = TermTemplate("<Ss %p1%d>");
  caps.set_foreground = TermTemplate("<setaf %p1%d>");
  caps.set_background = TermTemplate("<setab %p1%d>");
  caps.set_foreground_rgb = TermTemplate("<rgbf %p1%d %p2%d %p3%d>");
  caps.set_background_rgb = TermTemplate("<rgbb %p1%d %p2%d %p3%d>");
  caps.begin_sync = TermString("<sync>");
  caps.end_sync = TermString("<end sync>");
  // Set so that the code path for such terminals is covered too: the text in row 24 below runs to
  // column 79, into the very cell that it has to leave alone.
  caps.last_cell_scrolls = true;
  caps.blink = TermString("<blink>");
  caps.clear_to_line_end = TermString("<el>");
  caps.clear_to_screen_end = TermString("<ed>");
  caps.erase_chars = TermTemplate("<ech %p1%d>");
  caps.cursor_home = TermString("<home>");
  caps.carriage_return = TermString("<cr>");
  caps.cursor_down = TermString("<cud1>");
  caps.cursor_up = TermString("<cuu1>");
  caps.cursor_left = TermString("<cub1>");
  caps.cursor_right_by = TermTemplate("<cuf %p1%d>");
  caps.column_address = TermTemplate("<hpa %p1%d>");
  caps.row_address = TermTemplate("<vpa %p1%d>");
  caps.back_color_erase = true;
  // The depths use different strings, direct colour the rgb templates and the others the indexed
  // ones, so the same frames are drawn at each depth.
  for (const ColourDepth depth :
       {ColourDepth::kDirect, ColourDepth::k256, ColourDepth::k16, ColourDepth::k8}) {
    caps.depth = depth;
    Renderer renderer(caps);
    Frame frame = BlankFrame();
    Write(frame, 0, 0, "Hello", 0x9F);
    Write(frame, 24, 70, "0123456789", 0x4E);
    frame.cursor = {0, 5, 6, 7, true, true};
    std::string out = renderer.Render(frame);
    // The second frame differs in how the attributes are read, in the blink phase and in the
    // cursor, so the update needs strings that the first drawing may not have used. The epilogue
    // then adds those used on leaving.
    frame.monochrome = true;
    frame.blink_visible = false;
    frame.cursor = {12, 0, 6, 7, false, false};
    out += renderer.Render(frame);
    out += renderer.Epilogue(frame);
    for (const char ch : out) {
      // The byte is compared as unsigned, because the parts of a UTF-8 character are 0x80 and
      // above and would be negative where char is signed. Carriage return and line feed are plain
      // control characters and not terminal strings, and the epilogue ends with them.
      ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\r' || ch == '\n')
          << "byte " << int(ch) << " in " << out;
    }
    // Empty output would pass the loop above, so this makes sure that something was really drawn.
    EXPECT_NE(out.find("<clear>"), std::string::npos);
  }
}

// --- Epilogue -------------------------------------------------------------

TEST(RendererEpilogue, LeavesTheTextRowsInTheirColours) {
  const TerminalCaps caps = test::XtermCaps(ColourDepth::kDirect);
  Frame frame = BlankFrame();
  Write(frame, 0, 0, "usage: VLU", 0x07);
  Write(frame, 2, 4, "done", 0x1E);
  Write(frame, 2, 12, "!", 0x8C);  // blinking: shown in the text left behind
  Renderer renderer(caps);
  // The epilogue is made from the frame alone: nothing has been rendered before, and it still has
  // to contain the text and its colours.
  const std::string out = renderer.Epilogue(frame);
  const std::string reset = caps.exit_attributes.Bytes();
  // Without this check, a short result would make the subtraction in the next line wrap around,
  // and substr() would throw instead of reporting a plain failure.
  ASSERT_GE(out.size(), reset.size() + 2);
  // The reset comes before the line break, so a new line at the bottom of the screen is not filled
  // with the last colour of the text.
  EXPECT_EQ(out.substr(out.size() - reset.size() - 2), reset + "\r\n");

  VtermScreen screen(25, 80);
  screen.Feed(out);
  EXPECT_EQ(screen.Glyph(0, 7), U'V');
  EXPECT_EQ(screen.Foreground(0, 7), 0xAAAAAAu);
  EXPECT_EQ(screen.Glyph(2, 5), U'o');
  EXPECT_EQ(screen.Foreground(2, 5), 0xFFFF55u);
  EXPECT_EQ(screen.Background(2, 5), 0x0000AAu);
  EXPECT_EQ(screen.Glyph(2, 12), U'!');
  EXPECT_EQ(screen.Foreground(2, 12), 0xFF5555u);
  // Trailing blanks are not written, so they keep the terminal's own colours.
  EXPECT_TRUE(screen.DefaultBackground(0, 10));
  // The exclamation mark in column 12 is the last character of its row, so column 13 is the first
  // cell that must be left untouched.
  EXPECT_TRUE(screen.DefaultBackground(2, 13));
  // The last row with text is row 2, and the cursor ends at the start of the one after it. The
  // blank rows up to row 24 are left out, or a shell prompt would appear far below the text.
  EXPECT_EQ(screen.CursorPosition().row, 3);
  EXPECT_EQ(screen.CursorPosition().col, 0);

  // A frame without text leaves nothing behind, not even a reset or an empty line.
  EXPECT_EQ(renderer.Epilogue(BlankFrame()), "");
}

// --- Updates --------------------------------------------------------------

// Changes a frame the way programs do: a few cells, a short text, a whole
// row, everything, the cursor, the blink phase or the blink mode.
void Mutate(Frame& frame, std::mt19937& random) {
  // The remainder is taken directly from the generator, since the standard distributions may give
  // different numbers with each library. With a fixed seed, one build repeats the same run, and a
  // failing step can be found again.
  auto pick = [&random](int n) { return static_cast<int>(random() % n); };
  const auto character = [&] { return static_cast<uint8_t>(pick(256)); };
  const auto attribute = [&] { return static_cast<uint8_t>(pick(256)); };
  // Cases 0 to 4 come up once in eight times each, the change of phase twice and the change of
  // blink mode once. Phase changes are frequent because they alter the picture without changing a
  // byte of the cells.
  switch (pick(8)) {
    case 0:
      for (int n = 1 + pick(4); n > 0; --n) {
        Put(frame, pick(frame.rows), pick(frame.columns), character(), attribute());
      }
      break;
    case 1: {  // a few cells close together in one row, in one colour
      const int row = pick(frame.rows);
      const uint8_t attr = attribute();
      // Starts in one of the first ten columns and goes on by one to four, changing about a third
      // of the cells it meets. This leaves short gaps of unchanged cells, where the renderer has
      // to choose between jumping over them and writing them again.
      for (int column = pick(10); column < frame.columns; column += 1 + pick(4)) {
        if (pick(3) == 0) Put(frame, row, column, character(), attr);
      }
      break;
    }
    case 2: {
      const int row = pick(frame.rows);
      const uint8_t attr = attribute();
      for (int column = 0; column < frame.columns; ++column) {
        Put(frame, row, column, character(), attr);
      }
      break;
    }
    case 3:
      for (int row = 0; row < frame.rows; ++row) {
        for (int column = 0; column < frame.columns; ++column) {
          // The attribute is drawn anew for each cell, unlike the single one for the whole row in
          // case 2, so the colours change almost from cell to cell.
          Put(frame, row, column, character(), attribute());
        }
      }
      break;
    case 4:
      // The extra value lets the row be equal to the number of rows, one below the last, so that a
      // cursor outside the screen comes up as well.
      frame.cursor.row = static_cast<uint8_t>(pick(frame.rows + 1));
      frame.cursor.column = static_cast<uint8_t>(pick(frame.columns));
      frame.cursor.visible = pick(4) != 0;
      frame.cursor.block = pick(2) == 0;
      break;
    case 5:
    case 6:
      frame.blink_visible = !frame.blink_visible;
      break;
    default:
      frame.blink_enabled = !frame.blink_enabled;
      break;
  }
}

// One terminal and one kind of frame. The frame is 80 by 25 in all cases, so a terminal size other
// than that tests clipping or the empty margin around the picture.
struct UpdateCase {
  const char* name;
  const char* term;  // xterm-256color when null
  ColourDepth depth;
  bool monochrome;
  int terminal_columns;
  int terminal_rows;
  bool last_cell_scrolls;
  bool sync;
};

constexpr const char* kPadded = test::PaddedTerminfo::kPadded;

constexpr UpdateCase kUpdateCases[] = {
    {"direct colour", nullptr, ColourDepth::kDirect, false, 80, 25, false, false},
    {"256 colours", nullptr, ColourDepth::k256, false, 80, 25, false, false},
    {"16 colours, monochrome", nullptr, ColourDepth::k16, true, 80, 25, false, false},
    {"8 colours", nullptr, ColourDepth::k8, false, 80, 25, false, false},
    {"last cell scrolls, sync", nullptr, ColourDepth::kDirect, false, 80, 25, true, true},
    {"larger terminal", nullptr, ColourDepth::k256, false, 100, 30, false, false},
    {"smaller terminal", nullptr, ColourDepth::k16, false, 60, 20, false, false},
    {"padded strings, 16 colours", kPadded, ColourDepth::k16, false, 80, 25, false, false},
    {"padded strings, monochrome", kPadded, ColourDepth::k8, true, 80, 25, false, false},
};

// One renderer and one emulator live through 60 changes, and after each of them a new pair draws
// the same frame from nothing. If the two screens differ, the renderer's memory of the terminal no
// longer matches what the terminal shows. Such an error stays on the live screen, so a later step
// can reveal what an earlier one missed.
TEST(RendererUpdate, ChangesLookTheSameAsAFreshDrawing) {
  // Created before the loop and kept until the end of the test, as the cases with kPadded load and
  // use their description inside it.
  const test::PaddedTerminfo padded;
  for (const UpdateCase& c : kUpdateCases) {
    SCOPED_TRACE(c.name);
    TerminalCaps caps = c.term == nullptr
                            ? test::XtermCaps(c.depth, c.terminal_columns, c.terminal_rows)
                            : Described(c.term, c.depth, c.terminal_columns, c.terminal_rows);
    caps.last_cell_scrolls = c.last_cell_scrolls;
    if (c.sync) {
      caps.begin_sync = TermString("\x1b[?2026h");
      caps.end_sync = TermString("\x1b[?2026l");
    }
    // The generator starts again from the same seed in each case, so the terminals all go through
    // the same series of changes and a failure in only one of them points to its abilities.
    std::mt19937 random(20240611);
    Frame frame = BlankFrame();
    frame.monochrome = c.monochrome;
    Renderer renderer(caps);
    VtermScreen live(c.terminal_rows, c.terminal_columns);
    for (int step = 0; step < 60; ++step) {
      Mutate(frame, random);
      const std::string update = renderer.Render(frame);
      // Padding is the terminal's own business: it never shows as text.
      ASSERT_EQ(update.find("$<"), std::string::npos) << "step " << step;
      live.Feed(update);
      VtermScreen fresh(c.terminal_rows, c.terminal_columns);
      Show(fresh, caps, frame);
      ASSERT_EQ(Difference(live, fresh, c.terminal_rows, c.terminal_columns), "")
          << "step " << step;
    }
  }
}

// Screens that differ in what a full redraw can save on: blank row tails
// in the commonest colour or another one, a coloured background, blinking
// cells (blank ones too), and noise where nothing repeats.
Frame EditorScreen() {
  Frame frame = BlankFrame(80, 25, 0x07);
  Write(frame, 0, 0, " File  Edit  Search ", 0x70);
  // The menu text takes columns 0 to 19; the rest of the bar is filled in its colour, which gives
  // a blank tail that is not in the commonest colour of the screen.
  for (int column = 20; column < 80; ++column) Put(frame, 0, column, ' ', 0x70);
  for (int row = 2; row < 22; row += 2) Write(frame, row, 0, "int main(void) { return 0; }", 0x07);
  // Row 5 lies between two rows of code, which stand on the even rows, so this text begins after
  // blanks and is followed by blanks.
  Write(frame, 5, 4, "/* a comment */", 0x03);
  for (int column = 0; column < 80; ++column) Put(frame, 24, column, ' ', 0x1F);
  Write(frame, 24, 0, "Line 5", 0x1F);
  frame.cursor = {2, 10, 6, 7, true, false};
  return frame;
}

Frame ColouredScreen() {
  Frame frame = BlankFrame(80, 25, 0x1F);
  for (int row = 6; row < 14; ++row) {
    // The box covers columns 20 to 59 of rows 6 to 13. Its blanks end before the row does, so
    // clearing to the end of the line would spill its colour over the blue at its right.
    for (int column = 20; column < 60; ++column) Put(frame, row, column, ' ', 0x70);
  }
  Write(frame, 7, 22, "Save changes?", 0x70);
  Write(frame, 12, 79 - 5, "(Y/N)", 0x4E);  // up to the last column
  frame.cursor = {12, 30, 6, 7, true, true};
  return frame;
}

Frame BlinkingScreen() {
  Frame frame = BlankFrame(80, 25, 0x1F);
  Write(frame, 3, 4, "Press any key", 0x9E);
  // Follows directly on the text, which ends at column 16. These blanks carry the blink bit but
  // look like the steady blue blanks after them, and the renderer may treat them alike.
  Write(frame, 3, 17, "   ", 0x9E);
  Write(frame, 4, 0, "steady", 0x1E);
  // A full row of one repeated character that is not a space. In 0xC4 the foreground and the
  // background are both colour 4 and bit 7 is blink, so the row looks plain red in either phase.
  for (int column = 0; column < 80; ++column) Put(frame, 20, column, 0xB0, 0xC4);
  frame.cursor = {0, 0, 6, 7, false, false};
  return frame;
}

Frame NoiseScreen() {
  std::mt19937 random(7);
  Frame frame = BlankFrame();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // With a random character and attribute in each cell there are hardly any runs or blank
      // tails to shorten, so the drawing has to be right without such savings.
      Put(frame, row, column, random() % 256, random() % 256);
    }
  }
  return frame;
}

struct TerminalCase {
  const char* name;
  const char* term;  // xterm-256color when null
  ColourDepth depth;
  bool bce;
  bool blink;          // the terminal's own
  bool extra_strings;  // el, ech and blink added to a description that lacks them
  int columns;
  int rows;
};

constexpr TerminalCase kTerminals[] = {
    {"16 colours, bce, blink", nullptr, ColourDepth::k16, true, true, false, 80, 25},
    {"16 colours, no bce, no blink", nullptr, ColourDepth::k16, false, false, false, 80, 25},
    {"direct colour, taller terminal", nullptr, ColourDepth::kDirect, true, true, false, 80, 27},
    {"256 colours, wider terminal", nullptr, ColourDepth::k256, true, true, false, 90, 25},
    {"no colour, blink", "vt100", ColourDepth::k8, false, true, false, 80, 25},
    {"no colour, bce, no blink", "vt100", ColourDepth::k8, true, false, false, 80, 25},
    {"padded", kPadded, ColourDepth::k16, false, false, false, 80, 25},
    {"padded, bce, el, ech, blink", kPadded, ColourDepth::k16, true, true, true, 80, 25},
};

TEST(RendererUpdate, ScreensLookTheSameDrawnFreshOrOverOthers) {
  const test::PaddedTerminfo padded;
  const Frame screens[] = {EditorScreen(), ColouredScreen(), BlinkingScreen(), NoiseScreen()};
  for (const TerminalCase& t : kTerminals) {
    SCOPED_TRACE(t.name);
    TerminalCaps caps = t.term == nullptr ? test::XtermCaps(t.depth, t.columns, t.rows)
                                          : Described(t.term, t.depth, t.columns, t.rows);
    // Replaces what the description says, so that erasing is tested both ways. With bce, an erased
    // cell takes the current background; without it, erasing gives the terminal's default colour,
    // and a coloured blank has to be made in another way.
    caps.back_color_erase = t.bce;
    if (t.extra_strings) {
      // In terminfo, $<3> asks for a delay of 3 milliseconds. It is an instruction for the sender
      // and must not reach the screen, which the check for "$<" in the output below makes sure of.
      caps.clear_to_line_end = TermString("\x1b[K$<3>");
      caps.blink = TermString("\x1b[5m$<2>");
      caps.erase_chars = TermTemplate("\x1b[%p1%dX$<2>");
    }
    // Comes after the extra strings are added, so that a case without blink ends up without the
    // string in any event. The next line also confirms that a description has blink by itself
    // where the case relies on it.
    if (!t.blink) caps.blink = TermString();
    ASSERT_EQ(caps.blink.empty(), !t.blink);
    Renderer renderer(caps);
    VtermScreen live(t.rows, t.columns);
    // Draws a frame over whatever the live screen shows and compares it with a fresh drawing. An
    // assertion that fails in here leaves only this function and not the test, so the remaining
    // steps still run and may report errors that follow from the first.
    const auto check = [&](const Frame& frame, const std::string& step) {
      const std::string update = renderer.Render(frame);
      ASSERT_EQ(update.find("$<"), std::string::npos) << step;
      live.Feed(update);
      VtermScreen fresh(t.rows, t.columns);
      Show(fresh, caps, frame);
      ASSERT_EQ(Difference(live, fresh, t.rows, t.columns), "") << step;
      // Beside and below the frame the terminal keeps its own colours.
      for (int row = 0; row < t.rows; ++row) {
        // In the rows of the frame the margin begins after its last column; below the frame the
        // whole row is margin. On the terminal with 90 columns that is columns 80 to 89, and on
        // the one with 27 rows it is all of rows 25 and 26.
        for (int column = row < frame.rows ? frame.columns : 0; column < t.columns; ++column) {
          ASSERT_TRUE(live.DefaultBackground(row, column)) << step << " " << row << "," << column;
        }
      }
    };
    // Every screen over every other, and again with edits: a line cut
    // short (a new blank tail), one cell, the other blink phase.
    for (size_t from = 0; from < std::size(screens); ++from) {
      // Sixteen pairs, a screen over itself among them. The edits are made on a copy and pile up,
      // so each check starts from the picture that the one before it left.
      for (size_t to = 0; to < std::size(screens); ++to) {
        const std::string step = std::to_string(from) + " to " + std::to_string(to);
        check(screens[from], step);
        Frame edited = screens[to];
        check(edited, step);
        // The blanks take the colour of the last cell in row 2, so together with the ones from
        // column 40 on they join the row's own background, and the renderer may erase them instead
        // of writing spaces.
        Write(edited, 2, 5, "         ", edited.Attr(2, 79));
        for (int column = 40; column < 80; ++column)
          Put(edited, 2, column, ' ', edited.Attr(2, 79));
        check(edited, step + ", cut short");
        // The character has the blink bit set, so the change of phase that follows has something
        // to act on even on screens that had no blinking text.
        Put(edited, 12, 40, '#', 0x8C);
        check(edited, step + ", one cell");
        edited.blink_visible = !edited.blink_visible;
        check(edited, step + ", other phase");
      }
    }
    // The emulator is not cleared and still shows the last edited screen. The renderer, told to
    // forget what it knows, has to produce the right picture over it.
    renderer.Invalidate();
    check(screens[0], "after invalidating");
  }
}

TEST(RendererUpdate, ANewScreenOrTerminalSizeRedrawsEverything) {
  const TerminalCaps caps = test::XtermCaps(ColourDepth::k16);
  Renderer renderer(caps);
  VtermScreen screen(25, 80);
  screen.Feed(renderer.Render(BlankFrame(80, 25, 0x4F)));

  // The frame now covers only the left half of the terminal. The right half still holds the red of
  // the first frame, and comparing only the cells inside the new frame would leave it there.
  Frame narrow = BlankFrame(40, 25, 0x1E);  // a 40-column mode
  Write(narrow, 0, 0, "forty", 0x1E);
  screen.Feed(renderer.Render(narrow));
  VtermScreen fresh(25, 80);
  Show(fresh, caps, narrow);
  EXPECT_EQ(Difference(screen, fresh, 25, 80), "");

  // Resize() takes columns before rows, the emulator below rows before columns. The renderer must
  // not rely on what it drew at the old size, so an empty emulator has to end up with the complete
  // picture.
  renderer.Resize(30, 10);
  VtermScreen resized(10, 30);  // the terminal's contents are gone with the old size
  resized.Feed(renderer.Render(narrow));
  VtermScreen fresh_small(10, 30);
  Show(fresh_small, test::XtermCaps(ColourDepth::k16, 30, 10), narrow);
  EXPECT_EQ(Difference(resized, fresh_small, 10, 30), "");
  // The last letter of the word shows that the two screens agree on a real picture and are not
  // both empty.
  EXPECT_EQ(resized.Glyph(0, 4), U'y');
}

TEST(RendererUpdate, AnUnchangedFrameSendsNothing) {
  Renderer renderer(test::XtermCaps(ColourDepth::kDirect));
  Frame frame = BlankFrame();
  Write(frame, 5, 5, "steady", 0x1F);
  EXPECT_NE(renderer.Render(frame), "");
  EXPECT_EQ(renderer.Render(frame), "");
  frame.blink_visible = false;  // nothing blinks, so the phase changes nothing
  EXPECT_EQ(renderer.Render(frame), "");
  // The new attribute sets the blink bit and the phase is still the hidden one. The terminal has a
  // blink of its own, so the cell changes and something must be sent, but only once.
  Put(frame, 5, 5, 'S', 0x9F);
  EXPECT_NE(renderer.Render(frame), "");
  EXPECT_EQ(renderer.Render(frame), "");
}

TEST(RendererUpdate, AOneCellChangeIsCheap) {
  for (const ColourDepth depth : {ColourDepth::kDirect, ColourDepth::k256}) {
    const TerminalCaps caps = test::XtermCaps(depth);
    Renderer renderer(caps);
    Frame frame = BlankFrame(80, 25, 0x1F);
    // The cursor rests in the bottom row, far from the cell that changes, so the update has to go
    // there and come back and still stay small.
    frame.cursor = {24, 0, 6, 7, true, false};
    VtermScreen screen(25, 80);
    screen.Feed(renderer.Render(frame));
    Put(frame, 12, 40, 0xDB, 0x1F);
    const std::string change = renderer.Render(frame);
    screen.Feed(change);
    // The block alone takes three bytes in UTF-8. Its colours are those of the cells around it, so
    // no colour string is needed, and the rest of the 25 bytes goes to moving the cursor.
    EXPECT_LT(change.size(), 25u);
    EXPECT_EQ(screen.Glyph(12, 40), U'\u2588');
    EXPECT_EQ(CursorIfShown(screen), "24,0 shape 2 blinking");
  }
}

TEST(RendererUpdate, LargeChangesAreSynchronizedOrDrawnWithTheCursorHidden) {
  TerminalCaps synced = test::XtermCaps(ColourDepth::k256);
  synced.begin_sync = TermString("\x1b[?2026h");
  synced.end_sync = TermString("\x1b[?2026l");
  const TerminalCaps plain = test::XtermCaps(ColourDepth::k256);
  Frame frame = BlankFrame();
  frame.cursor = {0, 0, 6, 7, true, false};
  Frame many = frame;
  // Nine separate pieces of text, in rows 0, 3 and so on to 24: enough to make the drawing visible
  // as it goes on, unless it is synchronized or the cursor is hidden.
  for (int row = 0; row < 25; row += 3) Write(many, row, 10, "moved", 0x1E);
  Frame one = frame;
  Put(one, 4, 4, '*', 0x07);

  struct Case {
    const char* name;
    // References to the frames and descriptions declared above, not copies: the test later
    // compares addresses to tell which of the two descriptions a case uses.
    const TerminalCaps& caps;
    const Frame& next;
    bool synced;
    bool hides_cursor;
  };
  const Case kCases[] = {
      {"many runs, sync", synced, many, true, false},
      {"one cell, sync", synced, one, false, false},
      {"many runs, no sync", plain, many, false, true},
      {"one cell, no sync", plain, one, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Renderer renderer(c.caps);
    VtermScreen screen(25, 80);
    const std::string first = renderer.Render(frame);
    screen.Feed(first);
    const std::string update = renderer.Render(c.next);
    screen.Feed(update);
    const std::string begin = synced.begin_sync.Bytes();
    const std::string end = synced.end_sync.Bytes();
    // The first drawing covers the whole screen, so its bytes must lie between the two
    // synchronizing strings wherever the terminal has them, even in the cases whose update is too
    // small to need them.
    const bool full_synced = first.starts_with(begin) && first.ends_with(end);
    EXPECT_EQ(full_synced, &c.caps == &synced);  // a full redraw is always one update
    EXPECT_EQ(update.starts_with(begin) && update.ends_with(end), c.synced);
    // Hiding the cursor is the substitute for synchronizing, so that it is not seen jumping from
    // one piece to the next. It has to come first in the update, and a single cell is not worth
    // the extra bytes.
    EXPECT_EQ(update.starts_with(c.caps.cursor_invisible.Bytes()), c.hides_cursor);
    // However the update was sent, the cursor has to end up visible again, in its place and with
    // its shape.
    EXPECT_EQ(CursorIfShown(screen), "0,0 shape 2 blinking");
    VtermScreen fresh(25, 80);
    Show(fresh, c.caps, c.next);
    EXPECT_EQ(Difference(screen, fresh, 25, 80), "");
  }
}

}  // namespace
}  // namespace vantorel::vpc::term
