// The renderer's use of the terminal's scrolling: rows of the wanted frame
// that the terminal already shows a few rows higher or lower are moved
// there by the terminal, so that only what the move leaves different is
// written cell by cell.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/renderer.hpp"
#include "platform/terminal/scroll_finder.hpp"

namespace vantorel::vpc::term {
namespace {

// The pen that a blank cell brought in by scrolling gets from `pen`: its
// colours (or the defaults) and no other attribute.
Pen FillPen(const Pen& pen) {
  Pen fill;
  fill.foreground = pen.foreground;
  fill.background = pen.background;
  return fill;
}

// A cell that a row brought in by scrolling shows as it is wanted, given
// the right colours.
template <class Cell>
bool Fillable(const Cell& cell) {
  return cell.glyph == U' ' && cell.pen == FillPen(cell.pen);
}

// The renderer's cells, row against row. With back-colour erase the rows
// brought in take the colours of the pen, which is then chosen to suit
// them; without it they come in in the default colours.
template <class Cell>
class CellRows final : public RowComparison {
 public:
  CellRows(const std::vector<Cell>& shown, const std::vector<Cell>& wanted, int columns,
           bool colour_fill)
      : shown_(shown), wanted_(wanted), columns_(columns), colour_fill_(colour_fill) {}

  int Matching(int wanted_row, int shown_row) const override {
    const Cell* wanted = &wanted_[static_cast<size_t>(wanted_row) * columns_];
    const Cell* shown = &shown_[static_cast<size_t>(shown_row) * columns_];
    int same = 0;
    for (int column = 0; column < columns_; ++column) same += wanted[column] == shown[column];
    return same;
  }

  int MatchingBlank(int wanted_row) const override {
    if (!colour_fill_) {
      int same = 0;
      for (int column = 0; column < columns_; ++column)
        same += Wanted(wanted_row, column) == Cell{};
      return same;
    }
    const std::map<std::pair<int, int>, int> counts = FillableColours(wanted_row, wanted_row + 1);
    int most = 0;
    for (const auto& [colours, count] : counts) most = std::max(most, count);
    return most;
  }

  // How many fillable cells of rows [from, to) want each pair of colours.
  std::map<std::pair<int, int>, int> FillableColours(int from, int to) const {
    std::map<std::pair<int, int>, int> counts;
    for (int row = from; row < to; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const Cell& cell = Wanted(row, column);
        if (Fillable(cell)) ++counts[{cell.pen.foreground, cell.pen.background}];
      }
    }
    return counts;
  }

 private:
  const Cell& Wanted(int row, int column) const {
    return wanted_[static_cast<size_t>(row) * columns_ + column];
  }

  const std::vector<Cell>& shown_;
  const std::vector<Cell>& wanted_;
  int columns_;
  bool colour_fill_;
};

}  // namespace

void Renderer::AppendScroll(std::string& out, int top, int bottom, int shift) const {
  const int n = std::abs(shift);
  caps_.change_scroll_region.AppendTo(out, top, bottom);
  const bool down = shift > 0;
  const TermString& one = down ? caps_.scroll_reverse : caps_.scroll_forward;
  const TermTemplate& many = down ? caps_.parm_rindex : caps_.parm_index;
  // The rows move at the band's edge they move away from.
  caps_.cursor_address.AppendTo(out, down ? top : bottom, 0);
  if (!many.empty() && (n > 1 || one.empty())) {
    many.AppendTo(out, n);
  } else {
    for (int i = 0; i < n; ++i) one.AppendTo(out);
  }
  caps_.change_scroll_region.AppendTo(out, 0, caps_.rows - 1);
}

// Kept once found: a scroll's bytes depend only on the description, the
// number of rows and the shift, and are asked for every shift of each frame.
int Renderer::ScrollBytes(int rows, int shift) {
  const size_t shifts = 2 * static_cast<size_t>(rows) + 1;
  if (scroll_bytes_.size() != shifts) scroll_bytes_.assign(shifts, -1);
  int& bytes = scroll_bytes_[static_cast<size_t>(shift + rows)];
  if (bytes < 0) {
    std::string out;
    AppendScroll(out, 0, rows - 1, shift);
    bytes = static_cast<int>(out.size());
  }
  return bytes;
}

std::string Renderer::ScrollToFrame(const Shape& frame, const std::vector<ShownCell>& wanted,
                                    int changed_cells, const std::vector<bool>* changed_rows) {
  const bool can_down = !caps_.scroll_reverse.empty() || !caps_.parm_rindex.empty();
  const bool can_up = !caps_.scroll_forward.empty() || !caps_.parm_index.empty();
  // The band's rows are the terminal's whole rows, so the frame must be
  // exactly the terminal's size for the shown cells to say what moves.
  const bool fits = frame.columns == caps_.columns && frame.rows == caps_.rows;
  if (caps_.change_scroll_region.empty() || !fits || (!can_down && !can_up)) return {};
  const bool colour_fill = caps_.back_color_erase;
  const Pen defaults;
  // Without back-colour erase the pen is reset first: a terminal that fills
  // with the current colours anyway then fills with the defaults too.
  const bool needs_reset = !colour_fill && pen_ != defaults;
  if (needs_reset && caps_.exit_attributes.empty()) return {};

  ScrollLimits limits;
  limits.down = can_down;
  limits.up = can_up;
  // Scrolling would move something into the bottom-right cell that can
  // never be written again.
  limits.lowest_row = caps_.last_cell_scrolls ? frame.rows - 2 : frame.rows - 1;
  const int reset_bytes = needs_reset ? static_cast<int>(caps_.exit_attributes.Bytes().size()) : 0;
  // Every cell written costs at least its one byte.
  limits.cost = [&](int shift) { return ScrollBytes(frame.rows, shift) + reset_bytes; };
  // No scroll can save more cells than changed, so a frame that changed
  // fewer than the cheapest scroll costs is not searched (most frames: a
  // key typed, a cursor moved).
  const int cheapest =
      std::min(can_down ? limits.cost(1) : changed_cells, can_up ? limits.cost(-1) : changed_cells);
  if (changed_cells <= cheapest) return {};

  const CellRows<ShownCell> screens(shown_, wanted, frame.columns, colour_fill);
  const std::optional<ScrollBand> band =
      FindScrollBand(screens, frame.rows, frame.columns, limits, changed_rows);
  if (!band) return {};

  const int n = std::abs(band->shift);
  const int fill_from = band->shift > 0 ? band->top : band->bottom + 1 - n;
  std::string out;
  if (colour_fill) {
    const auto counts = screens.FillableColours(fill_from, fill_from + n);
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most != counts.end()) {
      Pen pen;
      pen.foreground = most->first.first;
      pen.background = most->first.second;
      AppendPenChange(out, pen_, pen, caps_);
    } else if (!pen_) {
      caps_.exit_attributes.AppendTo(out);
      pen_ = defaults;
    }
  } else if (needs_reset) {
    caps_.exit_attributes.AppendTo(out);
    pen_ = defaults;
  }
  const ShownCell fill{U' ', FillPen(pen_.value_or(defaults))};

  AppendScroll(out, band->top, band->bottom, band->shift);
  // csr moves the cursor, to the top-left on most terminals.
  cursor_row_ = -1;
  cursor_column_ = -1;

  const auto row_begin = [&](int row) {
    return shown_.begin() + static_cast<std::ptrdiff_t>(row) * frame.columns;
  };
  if (band->shift > 0) {
    std::move_backward(row_begin(band->top), row_begin(band->bottom + 1 - n),
                       row_begin(band->bottom + 1));
  } else {
    std::move(row_begin(band->top + n), row_begin(band->bottom + 1), row_begin(band->top));
  }
  std::fill(row_begin(fill_from), row_begin(fill_from + n), fill);
  return out;
}

}  // namespace vantorel::vpc::term
