// The text the last frame leaves in the terminal's normal screen when the
// program ends: each row to its last character, in its colours.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/cp437.hpp"
#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/renderer.hpp"

namespace vantorel::vpc::term {

std::string Renderer::Epilogue(const Frame& frame) const {
  // The text stays for good, so blinking characters are shown.
  AttributeRules rules = AttributeRules::Of(frame);
  rules.blink_visible = true;
  int columns = VisibleColumns(ShapeOf(frame));
  // A character in the last column would wrap at once, and "\r\n" would
  // then leave an empty line.
  if (caps_.last_cell_scrolls && columns == caps_.columns) --columns;

  std::vector<std::vector<CellLook>> lines;
  size_t last_line = 0;
  for (int row = 0; row < frame.rows; ++row) {
    std::vector<CellLook> line;
    for (int column = 0; column < columns; ++column) {
      line.push_back(LookOf(frame.Char(row, column), frame.Attr(row, column), rules));
    }
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    if (!line.empty()) last_line = lines.size() + 1;
    lines.push_back(std::move(line));
  }

  const bool colourless = caps_.set_foreground.empty() || caps_.set_background.empty();
  std::string out;
  std::optional<Pen> pen;
  for (size_t i = 0; i < last_line; ++i) {
    for (const CellLook& look : lines[i]) {
      AppendPenChange(out, pen, PenFor(look, caps_.depth, colourless), caps_);
      AppendUtf8(out, look.glyph);
    }
    caps_.exit_attributes.AppendTo(out);
    out += "\r\n";
    pen = Pen{};
  }
  return out;
}

std::string Renderer::Epilogue(const CellScreen& screen) const {
  int columns = std::min(screen.columns, caps_.columns > 0 ? caps_.columns : screen.columns);
  if (caps_.last_cell_scrolls && columns == caps_.columns) --columns;
  const auto blank = [](const TermCell& cell) {
    return (cell.glyph == U' ' || cell.glyph == TermCell::kRightHalf) &&
           cell.pen.background == Pen::kUnknownColour && !cell.pen.reverse && !cell.pen.underline;
  };
  const auto ends_row = [&](int row) {
    int end = columns;
    while (end > 0 && blank(screen.cells[static_cast<size_t>(row) * screen.columns + end - 1])) {
      --end;
    }
    return end;
  };
  int last_row = 0;
  for (int row = 0; row < screen.rows; ++row) {
    if (ends_row(row) > 0) last_row = row + 1;
  }
  std::string out;
  std::optional<Pen> pen;
  for (int row = 0; row < last_row; ++row) {
    const int end = ends_row(row);
    for (int column = 0; column < end; ++column) {
      const TermCell& cell = screen.cells[static_cast<size_t>(row) * screen.columns + column];
      if (cell.glyph == TermCell::kRightHalf) continue;
      // A wide glyph that would not fit whole is left out.
      if (column + 1 == columns && column + 1 < screen.columns &&
          screen.cells[static_cast<size_t>(row) * screen.columns + column + 1].glyph ==
              TermCell::kRightHalf) {
        break;
      }
      AppendPenChange(out, pen, cell.pen, caps_);
      AppendUtf8(out, cell.glyph);
    }
    caps_.exit_attributes.AppendTo(out);
    out += "\r\n";
    pen = Pen{};
  }
  return out;
}

}  // namespace vantorel::vpc::term
