// The steps of a frame's update: the clear that starts a full redraw, which
// cells are written and which are erased (to the end of their row, or a run
// of them), and how far the changes reach.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/renderer.hpp"

namespace vantorel::vpc::term {

// Erasing to the end of a row then erases no more than the frame's row.
bool Renderer::RowsReachTheRightEdge(const Shape& frame) const {
  return caps_.columns <= 0 || VisibleColumns(frame) == caps_.columns;
}

// A cell that erasing leaves exactly as wanted: erasing writes spaces in the
// current colours, with no other attribute.
bool Renderer::Erasable(const ShownCell& cell) const {
  return cell.glyph == U' ' && !cell.pen.bold && !cell.pen.underline && !cell.pen.blink &&
         !cell.pen.reverse &&
         (caps_.back_color_erase || cell.pen.background == Pen::kUnknownColour);
}

// What the cells show after the screen is cleared: where erasing fills with
// the current background, the blank most of the frame's blanks are, so that
// those need not be written at all; otherwise the terminal's defaults.
Renderer::ShownCell Renderer::ClearedCell(const Shape& frame,
                                          const std::vector<ShownCell>& wanted) const {
  // Rows of the terminal below the frame are erased again in the default
  // colours; columns beside it would cost that on every row.
  const bool covers_terminal = RowsReachTheRightEdge(frame) &&
                               (!RowsBelowTheFrame(frame) || !caps_.clear_to_screen_end.empty());
  // The bottom-right cell that is never written must show the same however
  // the screen came to be, so it keeps the default colours clearing gives it.
  if (!caps_.back_color_erase || caps_.exit_attributes.empty() || caps_.clear_screen.empty() ||
      !covers_terminal || caps_.last_cell_scrolls) {
    return ShownCell{};
  }
  std::vector<std::pair<Pen, int>> counts;
  for (int row = 0; row < VisibleRows(frame); ++row) {
    for (int column = 0; column < VisibleColumns(frame); ++column) {
      const ShownCell& cell = wanted[row * frame.columns + column];
      if (!Erasable(cell)) continue;
      auto known = std::find_if(counts.begin(), counts.end(),
                                [&cell](const auto& count) { return count.first == cell.pen; });
      if (known == counts.end()) {
        counts.emplace_back(cell.pen, 1);
      } else {
        ++known->second;
      }
    }
  }
  if (counts.empty()) return ShownCell{};
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return ShownCell{U' ', most->first};
}

// The first column of the row's blank tail that erasing to the end of the
// row can draw; the visible width when it has none.
int Renderer::ErasableTail(const Shape& frame, const std::vector<ShownCell>& wanted,
                           int row) const {
  const int columns = VisibleColumns(frame);
  if (caps_.clear_to_line_end.empty() || !RowsReachTheRightEdge(frame)) return columns;
  const int last = columns - 1;
  // Erasing would colour the cell that is never written (see ClearedCell).
  if (last < 0 || NeverWritten(row, last)) return columns;
  const ShownCell& blank = wanted[row * frame.columns + last];
  if (!Erasable(blank)) return columns;
  int first = last;
  while (first > 0 && wanted[row * frame.columns + first - 1] == blank) --first;
  return first;
}

// The cells to write, in order, and the runs of blanks and rows' tails to
// erase instead where that is cheaper. `known`: what the terminal shows is as shown_ says.
std::vector<Renderer::Step> Renderer::Steps(const Shape& frame,
                                            const std::vector<ShownCell>& wanted, bool known,
                                            const std::vector<bool>* rows) const {
  const size_t erase_bytes = caps_.clear_to_line_end.Bytes().size();
  const int columns = VisibleColumns(frame);
  std::vector<Step> steps;
  for (int row = 0; row < VisibleRows(frame); ++row) {
    if (rows != nullptr && !(*rows)[row]) continue;
    const auto differs = [&](int column) {
      const int index = row * frame.columns + column;
      return !NeverWritten(row, column) && (!known || shown_[index] != wanted[index]);
    };
    int erase_from = columns;
    const int tail = ErasableTail(frame, wanted, row);
    size_t differing = 0;
    int runs = 0;
    for (int column = tail; column < columns; ++column) {
      if (!differs(column)) continue;
      if (differing == 0) erase_from = column;
      if (column == 0 || !differs(column - 1)) ++runs;
      ++differing;
    }
    // Erasing pays where it saves more than its own bytes, or a move.
    if (differing <= erase_bytes && runs <= 1) erase_from = columns;
    for (int column = 0; column < erase_from;) {
      const int index = row * frame.columns + column;
      if (!differs(column)) {
        ++column;
        continue;
      }
      // A run of one blank, erased where that is cheaper than writing it.
      int end = column + 1;
      if (!caps_.erase_chars.empty() && Erasable(wanted[index])) {
        while (end < erase_from && differs(end) && wanted[index + end - column] == wanted[index]) {
          ++end;
        }
        if (ErasingCellsPays(end - column)) {
          steps.push_back({index, Step::Kind::kEraseCells, end - column});
          column = end;
          continue;
        }
      }
      for (; column < end; ++column) steps.push_back({row * frame.columns + column});
    }
    if (erase_from < columns) {
      steps.push_back({row * frame.columns + erase_from, Step::Kind::kEraseToLineEnd});
    }
  }
  return steps;
}

bool Renderer::RowsBelowTheFrame(const Shape& frame) const {
  return caps_.rows > 0 && VisibleRows(frame) < caps_.rows;
}

void Renderer::ClearScreen(std::string& out, const Shape& frame, const ShownCell& cleared) {
  caps_.exit_attributes.AppendTo(out);
  pen_ = caps_.exit_attributes.empty() ? std::nullopt : std::optional<Pen>(Pen{});
  if (cleared.pen != Pen{}) AppendPenChange(out, pen_, cleared.pen, caps_);
  caps_.clear_screen.AppendTo(out);
  cursor_row_ = 0;  // clearing homes the cursor
  cursor_column_ = 0;
  if (cleared.pen != Pen{} && RowsBelowTheFrame(frame)) {
    MoveTo(out, VisibleRows(frame), 0);
    AppendPenChange(out, pen_, Pen{}, caps_);
    caps_.clear_to_screen_end.AppendTo(out);
  }
}

// Erasing leaves the cursor where it was: the cells cost a move over them
// besides the erasing.
bool Renderer::ErasingCellsPays(int cells) const {
  const std::string skip = caps_.cursor_right_by.empty() ? caps_.cursor_address.Bytes(0, cells)
                                                         : caps_.cursor_right_by.Bytes(cells);
  return static_cast<size_t>(cells) > caps_.erase_chars.Bytes(cells).size() + skip.size();
}

void Renderer::EraseCells(std::string& out, int row, int column, int cells,
                          const ShownCell& blank) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, blank.pen, caps_);
  caps_.erase_chars.AppendTo(out, cells);
  for (int c = column; c < column + cells; ++c) shown_[row * frame_columns_ + c] = blank;
}

void Renderer::EraseToLineEnd(std::string& out, int row, int column, const ShownCell& blank) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, blank.pen, caps_);
  caps_.clear_to_line_end.AppendTo(out);
  const int end = caps_.columns > 0 ? std::min(frame_columns_, caps_.columns) : frame_columns_;
  for (int c = column; c < end; ++c) shown_[row * frame_columns_ + c] = blank;
}

Renderer::Extent Renderer::ExtentOf(const std::vector<Step>& steps, const Shape& frame) const {
  Extent extent;
  int run_length = 0;
  int previous = -2;
  for (const Step& step : steps) {
    const int column = step.index % frame.columns;
    const bool continues_run = step.index == previous + 1 && column > 0;
    const bool to_line_end = step.kind == Step::Kind::kEraseToLineEnd;
    const int cells = to_line_end ? VisibleColumns(frame) - column : step.cells;
    run_length = continues_run ? run_length + cells : cells;
    if (!continues_run) ++extent.runs;
    extent.longest_run = std::max(extent.longest_run, run_length);
    previous = to_line_end ? -2 : step.index + cells - 1;
  }
  return extent;
}

}  // namespace vantorel::vpc::term
