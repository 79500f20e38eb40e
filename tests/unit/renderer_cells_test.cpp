// The renderer's entry for screens of terminal cells (another program's
// screen), checked by what a terminal emulator shows after it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "support/screen_difference.hpp"
#include "support/vterm_screen.hpp"
#include "support/xterm_caps.hpp"

namespace vantorel::vpc::term {
namespace {

using test::Difference;
using test::VtermScreen;

CellScreen Blank(int columns, int rows) {
  CellScreen screen;
  screen.columns = columns;
  screen.rows = rows;
  screen.cells.assign(static_cast<size_t>(columns) * rows, TermCell{});
  return screen;
}

TermCell& At(CellScreen& screen, int row, int column) {
  return screen.cells[static_cast<size_t>(row) * screen.columns + column];
}

void PutWide(CellScreen& screen, int row, int column, char32_t glyph, const Pen& pen) {
  At(screen, row, column) = {glyph, pen};
  At(screen, row, column + 1) = {TermCell::kRightHalf, pen};
}

Pen Colours(int foreground, int background) {
  Pen pen;
  pen.foreground = foreground;
  pen.background = background;
  return pen;
}

TEST(RendererCells, ShowGlyphsColoursAttributesAndWideGlyphs) {
  struct Case {
    const char* name;
    ColourDepth depth;
    int red;  // the colour that shows as 0xCD0000 / 0xFF0000
    uint32_t shown_red;
  };
  const Case cases[] = {
      {"indexed", ColourDepth::k256, 1, 0xE00000},
      {"direct", ColourDepth::kDirect, 0xFF0000, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellScreen screen = Blank(20, 4);
    At(screen, 0, 0) = {U'A', Colours(c.red, Pen::kUnknownColour)};
    Pen reverse;
    reverse.reverse = true;
    reverse.bold = true;
    At(screen, 0, 1) = {U'B', reverse};
    // A default colour after a colour: only a reset gives it back.
    At(screen, 0, 2) = {U'C', Pen{}};
    PutWide(screen, 1, 3, U'\u4e16', Colours(Pen::kUnknownColour, c.red));
    At(screen, 1, 5) = {U'\u2500', Pen{}};
    screen.cursor = {2, 7, 0, 0, true, false};
    Renderer renderer(test::XtermCaps(c.depth, 20, 4));
    VtermScreen shown(4, 20);
    shown.Feed(renderer.Render(screen));
    EXPECT_EQ(shown.Glyph(0, 0), U'A');
    EXPECT_EQ(shown.Foreground(0, 0), c.shown_red);
    EXPECT_TRUE(shown.DefaultBackground(0, 0));
    EXPECT_TRUE(shown.Cell(0, 1).attrs.reverse);
    EXPECT_TRUE(shown.Cell(0, 1).attrs.bold);
    EXPECT_FALSE(shown.Cell(0, 2).attrs.reverse);
    const VTermScreenCell defaulted = shown.Cell(0, 2);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&defaulted.fg));
    EXPECT_EQ(shown.Glyph(1, 3), U'\u4e16');
    EXPECT_EQ(shown.Cell(1, 3).width, 2);
    EXPECT_EQ(shown.Background(1, 3), c.shown_red);
    // The wide glyph moved the cursor two cells on: the next one is in place.
    EXPECT_EQ(shown.Glyph(1, 5), U'\u2500');
    EXPECT_EQ(shown.CursorPosition().row, 2);
    EXPECT_EQ(shown.CursorPosition().col, 7);
    EXPECT_EQ(shown.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
}

// Changes another program makes: text, colours, attributes, wide glyphs
// put over narrow ones and the other way round, a half of one overwritten.
void Mutate(CellScreen& screen, std::mt19937& random) {
  const auto pen = [&] {
    Pen p;
    p.foreground = random() % 3 == 0 ? Pen::kUnknownColour : static_cast<int>(random() % 256);
    p.background = random() % 3 == 0 ? Pen::kUnknownColour : static_cast<int>(random() % 256);
    p.bold = random() % 4 == 0;
    p.underline = random() % 5 == 0;
    p.reverse = random() % 5 == 0;
    return p;
  };
  const int row = static_cast<int>(random() % screen.rows);
  const int column = static_cast<int>(random() % (screen.columns - 1));
  switch (random() % 5) {
    case 0:
      for (int i = 0; i < 6 && column + i < screen.columns; ++i) {
        At(screen, row, column + i) = {static_cast<char32_t>(U'a' + random() % 26), pen()};
      }
      break;
    case 1:
    case 2:
      PutWide(screen, row, column, random() % 2 ? U'\u4e16' : U'\u754c', pen());
      break;
    case 3:
      At(screen, row, column) = {U' ', pen()};
      break;
    case 4:
      screen.cursor = {
          static_cast<uint8_t>(row), static_cast<uint8_t>(column), 0, 0, random() % 2 == 0,
          random() % 2 == 0};
      break;
  }
  // A wide glyph with its right half overwritten has lost its left half too,
  // as a terminal emulator keeps its cells; a right half without its left
  // half is a blank.
  for (int r = 0; r < screen.rows; ++r) {
    for (int c = 0; c < screen.columns; ++c) {
      TermCell& cell = At(screen, r, c);
      const bool wide = cell.glyph == U'\u4e16' || cell.glyph == U'\u754c';
      if (wide && (c + 1 >= screen.columns || At(screen, r, c + 1).glyph != TermCell::kRightHalf)) {
        cell.glyph = U' ';
      }
      if (cell.glyph == TermCell::kRightHalf) {
        const TermCell& left = At(screen, r, c - 1);
        if (c == 0 || (left.glyph != U'\u4e16' && left.glyph != U'\u754c')) cell.glyph = U' ';
      }
    }
  }
}

TEST(RendererCells, ChangesLookTheSameAsAFreshDrawing) {
  for (const ColourDepth depth : {ColourDepth::k256, ColourDepth::kDirect, ColourDepth::k16}) {
    std::mt19937 random(20261226);
    CellScreen screen = Blank(30, 8);
    const TerminalCaps caps = test::XtermCaps(depth, 30, 8);
    Renderer renderer(caps);
    VtermScreen live(8, 30);
    for (int step = 0; step < 300; ++step) {
      Mutate(screen, random);
      live.Feed(renderer.Render(screen));
      VtermScreen fresh(8, 30);
      Renderer fresh_renderer(caps);
      fresh.Feed(fresh_renderer.Render(screen));
      ASSERT_EQ(Difference(live, fresh, 8, 30), "") << "step " << step;
    }
  }
}

TEST(RendererCells, AnUnchangedScreenSendsNothingAndTheFrameEntryStillWorks) {
  CellScreen screen = Blank(10, 2);
  PutWide(screen, 0, 0, U'\u4e16', Pen{});
  Renderer renderer(test::XtermCaps(ColourDepth::k256, 10, 2));
  ASSERT_FALSE(renderer.Render(screen).empty());
  EXPECT_EQ(renderer.Render(screen), "");
}

// A frame of PC cells, then a screen of other cells, then the same frame
// again: the frame must be drawn again, though its bytes are what the
// renderer last drew of a frame.
TEST(RendererCells, AFrameAfterACellScreenIsDrawnAgain) {
  Frame frame;
  frame.columns = 10;
  frame.rows = 2;
  frame.cells.assign(2 * 10 * 2, 0);
  for (size_t i = 0; i < frame.cells.size(); i += 2) {
    frame.cells[i] = 'P';
    frame.cells[i + 1] = 0x1E;
  }
  CellScreen screen = Blank(10, 2);
  At(screen, 1, 3) = {U'c', Colours(2, 4)};
  Renderer renderer(test::XtermCaps(ColourDepth::k256, 10, 2));
  VtermScreen live(2, 10);
  live.Feed(renderer.Render(frame));
  live.Feed(renderer.Render(screen));
  live.Feed(renderer.Render(frame));
  VtermScreen fresh(2, 10);
  Renderer fresh_renderer(test::XtermCaps(ColourDepth::k256, 10, 2));
  fresh.Feed(fresh_renderer.Render(frame));
  EXPECT_EQ(Difference(live, fresh, 2, 10), "");
}

TEST(RendererCells, TheEpilogueLeavesTheTextRowsInTheirPens) {
  CellScreen screen = Blank(12, 5);
  At(screen, 0, 0) = {U'h', Colours(2, Pen::kUnknownColour)};
  At(screen, 0, 1) = {U'i', Colours(2, Pen::kUnknownColour)};
  PutWide(screen, 1, 10, U'\u4e16', Pen{});                    // up to the last column
  At(screen, 2, 3) = {U' ', Colours(Pen::kUnknownColour, 4)};  // a coloured blank counts
  Renderer renderer(test::XtermCaps(ColourDepth::k256, 12, 5));
  VtermScreen shown(5, 12);
  shown.Feed(renderer.Epilogue(screen));
  EXPECT_EQ(shown.Glyph(0, 0), U'h');
  EXPECT_EQ(shown.Glyph(0, 1), U'i');
  EXPECT_EQ(shown.Foreground(0, 1), 0x00E000u);
  EXPECT_EQ(shown.Glyph(1, 10), U'\u4e16');
  EXPECT_FALSE(shown.DefaultBackground(2, 3));
  EXPECT_TRUE(shown.DefaultBackground(2, 4));
  // The rows below the last one with text are left alone.
  EXPECT_EQ(shown.CursorPosition().row, 3);
  EXPECT_EQ(shown.CursorPosition().col, 0);
  EXPECT_EQ(renderer.Epilogue(Blank(12, 5)), "");
}

}  // namespace
}  // namespace vantorel::vpc::term
