// The renderer's entry for screens whose cells are already the terminal's
// (another program's screen, kept by a terminal emulator).
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/terminal/renderer.hpp"

namespace vantorel::vpc::term {

std::string Renderer::Render(const CellScreen& screen, const std::vector<bool>* rows) {
  const Shape shape{screen.columns, screen.rows, screen.cursor};
  Reshape(shape);
  // What the frames' path remembers no longer says what the terminal shows.
  rendered_cells_.clear();
  wanted_.clear();
  const bool hinted = std::exchange(drew_cells_, true) && rows != nullptr &&
                      rows->size() == static_cast<size_t>(screen.rows);
  if (redraw_all_ || shown_.size() != screen.cells.size()) {
    return RenderCells(shape, screen.cells, nullptr, screen.columns * screen.rows);
  }
  // Most screens differ from what the terminal shows in a row or two (a key
  // echoed): only those rows are looked at, and no scroll is searched for
  // where too few cells changed for one to pay.
  changed_rows_.assign(static_cast<size_t>(screen.rows), false);
  const int changed_cells =
      DifferingRows(shape, screen.cells, hinted ? rows : nullptr, changed_rows_);
  if (changed_cells == 0) {
    std::string out;
    PlaceCursor(out, shape);
    return out;
  }
  return RenderCells(shape, screen.cells, &changed_rows_, changed_cells);
}

int Renderer::DifferingRows(const Shape& frame, const std::vector<ShownCell>& wanted,
                            const std::vector<bool>* hint, std::vector<bool>& rows) const {
  static_assert(std::has_unique_object_representations_v<ShownCell>,
                "cells equal exactly when their bytes are");
  int changed = 0;
  const size_t columns = static_cast<size_t>(frame.columns);
  for (size_t row = 0; row < static_cast<size_t>(frame.rows); ++row) {
    if (hint != nullptr && !(*hint)[row]) continue;
    const ShownCell* now = wanted.data() + row * columns;
    const ShownCell* shown = shown_.data() + row * columns;
    if (std::memcmp(now, shown, columns * sizeof(ShownCell)) == 0) continue;
    int in_row = 0;
    for (size_t column = 0; column < columns; ++column) in_row += now[column] != shown[column];
    rows[row] = true;
    changed += in_row;
  }
  return changed;
}

}  // namespace vantorel::vpc::term
