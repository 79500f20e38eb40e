// The renderer's entry for screens whose cells are already the terminal's
// (another program's screen, kept by a terminal emulator).
#include <string>
#include <vector>

#include "platform/terminal/renderer.hpp"

namespace vantorel::vpc::term {

std::string Renderer::Render(const CellScreen& screen) {
  const Shape shape{screen.columns, screen.rows, screen.cursor};
  Reshape(shape);
  // What the frames' path remembers no longer says what the terminal shows.
  rendered_cells_.clear();
  wanted_.clear();
  if (redraw_all_ || shown_.size() != screen.cells.size()) {
    return RenderCells(shape, screen.cells, nullptr, screen.columns * screen.rows);
  }
  // Most screens differ from what the terminal shows in a row or two (a key
  // echoed): only those rows are looked at, and no scroll is searched for
  // where too few cells changed for one to pay.
  changed_rows_.assign(static_cast<size_t>(screen.rows), false);
  const int changed_cells = DifferingRows(shape, screen.cells, changed_rows_);
  if (changed_cells == 0) {
    std::string out;
    PlaceCursor(out, shape);
    return out;
  }
  return RenderCells(shape, screen.cells, &changed_rows_, changed_cells);
}

int Renderer::DifferingRows(const Shape& frame, const std::vector<ShownCell>& wanted,
                            std::vector<bool>& rows) const {
  int changed = 0;
  const size_t columns = static_cast<size_t>(frame.columns);
  for (size_t row = 0; row < static_cast<size_t>(frame.rows); ++row) {
    const ShownCell* now = wanted.data() + row * columns;
    const ShownCell* shown = shown_.data() + row * columns;
    int in_row = 0;
    for (size_t column = 0; column < columns; ++column) in_row += now[column] != shown[column];
    rows[row] = in_row != 0;
    changed += in_row;
  }
  return changed;
}

}  // namespace vantorel::vpc::term
