/*
 * Converts between the terminal's cells and the PC's character and attribute bytes, in both
 * directions. On the way in, a cell screen becomes a grid and then a PC image; on the way out, a
 * drawn image is compared with the one under it and only the differing cells are turned back into
 * glyphs and pens.
 */
#include "hosted/popup_overlay.hpp"

#include <cstddef>

#include "platform/pc/cp437.hpp"
#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/pen.hpp"

namespace vantorel::hosted {
namespace {

live::TerminalColour ColourOf(int colour, vpc::term::ColourDepth depth) {
  // Tested first, since the marker for an unknown colour must not be cut up into colour bytes.
  if (colour == vpc::term::Pen::kUnknownColour) return live::TerminalColour::Default();
  if (depth == vpc::term::ColourDepth::kDirect) {
    // Red is the top byte of three: 0x123456 gives 0x12, 0x34 and 0x56.
    return live::TerminalColour::Direct(static_cast<uint8_t>(colour >> 16),
                                        static_cast<uint8_t>(colour >> 8),
                                        static_cast<uint8_t>(colour));
  }
  return live::TerminalColour::Indexed(static_cast<uint8_t>(colour));
}

}  // namespace

live::TerminalGrid GridOf(const vpc::term::CellScreen& screen, vpc::term::ColourDepth depth) {
  live::TerminalGrid grid;
  grid.rows = screen.rows;
  grid.cols = screen.columns;
  grid.cells.resize(static_cast<size_t>(screen.rows * screen.columns));
  for (size_t i = 0; i < grid.cells.size() && i < screen.cells.size(); ++i) {
    const vpc::term::TermCell& from = screen.cells[i];
    live::TerminalCell& to = grid.cells[i];
    const bool right_half = from.glyph == vpc::term::TermCell::kRightHalf;
    // A glyph is wide when the next cell is its right half, but not across a row's end: with 80
    // columns, cell 79 looks at cell 80, and 80 % 80 is 0.
    const bool wide = i + 1 < screen.cells.size() &&
                      screen.cells[i + 1].glyph == vpc::term::TermCell::kRightHalf &&
                      static_cast<int>((i + 1) % static_cast<size_t>(screen.columns)) != 0;
    to.ch = right_half ? U' ' : from.glyph;
    to.width = wide ? 2 : 1;
    to.foreground = ColourOf(from.pen.foreground, depth);
    to.background = ColourOf(from.pen.background, depth);
    to.bold = from.pen.bold;
    to.underline = from.pen.underline;
    to.reverse = from.pen.reverse;
    to.blink = from.pen.blink;
  }
  return grid;
}

popup::PcImage PcImageOf(const vpc::term::CellScreen& screen, vpc::term::ColourDepth depth) {
  popup::PcImage image;
  image.rows = screen.rows;
  image.columns = screen.columns;
  image.cells = live::ToPcScreen(GridOf(screen, depth));
  // The terminal counts the cursor from 0 and the PC image from 1, so 0,0 becomes 1,1.
  image.cursor_row = screen.cursor.row + 1;
  image.cursor_column = screen.cursor.column + 1;
  image.cursor_visible = screen.cursor.visible;
  return image;
}

apphost::Overlay OverlayOf(const popup::PcImage& under, const popup::PcImage& drawn,
                           vpc::term::ColourDepth depth, bool colourless) {
  apphost::Overlay overlay;
  overlay.rows = drawn.rows;
  overlay.columns = drawn.columns;
  overlay.cells.resize(static_cast<size_t>(drawn.rows * drawn.columns));
  const vpc::term::AttributeRules rules;
  for (size_t cell = 0; cell < overlay.cells.size(); ++cell) {
    // Each cell takes two bytes, code then attribute, so cell 3 is at 6 and 7.
    const size_t at = cell * 2;
    if (at + 1 >= drawn.cells.size()) break;
    // If the sizes differ no cell counts as the same, and the whole drawn image goes into the
    // overlay.
    const bool same = under.rows == drawn.rows && under.columns == drawn.columns &&
                      at + 1 < under.cells.size() && under.cells[at] == drawn.cells[at] &&
                      under.cells[at + 1] == drawn.cells[at + 1];
    if (same) continue;
    const uint8_t code = drawn.cells[at];
    const uint8_t attribute = drawn.cells[at + 1];
    overlay.cells[cell] = vpc::term::TermCell{
        vpc::Cp437ToUnicode(code),
        vpc::term::PenFor(vpc::term::LookOf(code, attribute, rules), depth, colourless)};
  }
  return overlay;
}

}  // namespace vantorel::hosted
