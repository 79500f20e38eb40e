#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace vantorel::vpc::term {

// The screen the terminal shows and the one wanted, compared row against
// row, for the scroll finder.
class RowComparison {
 public:
  virtual ~RowComparison() = default;
  // Cells of wanted row `wanted_row` that the terminal's row `shown_row`
  // already shows, column for column.
  virtual int Matching(int wanted_row, int shown_row) const = 0;
  // Cells of wanted row `wanted_row` that a blank row brought in by
  // scrolling would show.
  virtual int MatchingBlank(int wanted_row) const = 0;
};

// A band of whole rows [top, bottom] whose contents the terminal moves by
// `shift` rows with its own scrolling: down when positive, up when
// negative. The |shift| rows left behind at the band's top (down) or bottom
// (up) come in blank.
struct ScrollBand {
  int top = 0;
  int bottom = 0;
  int shift = 0;
  int saving = 0;  // cells that need writing no more, after the scroll's own cost
  bool operator==(const ScrollBand&) const = default;
};

// What the terminal can scroll and what a scroll costs.
struct ScrollLimits {
  bool down = false;
  bool up = false;
  int lowest_row = 0;  // no band reaches below this row
  // The cost of a scroll by `shift` rows, in cells' worth of writing.
  std::function<int(int shift)> cost;
};

// The band whose scroll leaves the fewest cells to write, where that saves
// more than the scroll costs and most cells of the rows it moves then show
// what is wanted; none otherwise. Rows are 0..rows-1, each `columns` wide.
// `changed`, when given, marks the rows that may differ: the others show
// what is wanted already, which spares comparing them where they cannot
// make a band pay.
std::optional<ScrollBand> FindScrollBand(const RowComparison& screens, int rows, int columns,
                                         const ScrollLimits& limits,
                                         const std::vector<bool>* changed = nullptr);

}  // namespace vantorel::vpc::term
