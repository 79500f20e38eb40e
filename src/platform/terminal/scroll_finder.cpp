#include "platform/terminal/scroll_finder.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vantorel::vpc::term {
namespace {

// Sums over rows in O(1): sum(from, to) covers rows from..to-1.
class RowSums {
 public:
  explicit RowSums(const std::vector<int>& values) : prefix_(values.size() + 1, 0) {
    for (size_t i = 0; i < values.size(); ++i) prefix_[i + 1] = prefix_[i] + values[i];
  }
  int Sum(int from, int to) const { return prefix_[to] - prefix_[from]; }

 private:
  std::vector<int> prefix_;
};

}  // namespace

std::optional<ScrollBand> FindScrollBand(const RowComparison& screens, int rows, int columns,
                                         const ScrollLimits& limits) {
  const int lowest = std::min(limits.lowest_row, rows - 1);
  if (rows < 2 || columns < 1 || lowest < 1 || (!limits.down && !limits.up)) return std::nullopt;

  std::vector<int> in_place(rows);
  int to_write = 0;
  for (int row = 0; row < rows; ++row) {
    in_place[row] = screens.Matching(row, row);
    if (row <= lowest) to_write += columns - in_place[row];
  }
  // No scroll saves more cells than there are to write: most frames end here.
  int cheapest = -1;
  for (const int shift : {1, -1}) {
    if (shift > 0 ? !limits.down : !limits.up) continue;
    const int cost = limits.cost(shift);
    if (cheapest < 0 || cost < cheapest) cheapest = cost;
  }
  if (to_write <= cheapest) return std::nullopt;

  // What a blank row brought in gains over the row as it is.
  std::vector<int> blank_gain(rows);
  for (int row = 0; row <= lowest; ++row) {
    blank_gain[row] = screens.MatchingBlank(row) - in_place[row];
  }
  const RowSums blank_sums(blank_gain);

  std::optional<ScrollBand> best;
  int best_net = 0;
  for (int n = 1; n <= lowest; ++n) {
    for (const int shift : {n, -n}) {
      if (shift > 0 ? !limits.down : !limits.up) continue;
      // Row `row` shows the terminal's row `row - shift` once scrolled.
      std::vector<int> moved(rows, 0);
      std::vector<int> moved_gain(rows, 0);
      bool any_mostly = false;
      for (int row = 0; row <= lowest; ++row) {
        const int source = row - shift;
        if (source < 0 || source > lowest) continue;
        moved[row] = screens.Matching(row, source);
        moved_gain[row] = moved[row] - in_place[row];
        any_mostly = any_mostly || 2 * moved[row] > columns;
      }
      // Unless some row mostly matches, no band of them can.
      if (!any_mostly) continue;
      const RowSums moved_sums(moved);
      const RowSums gain_sums(moved_gain);
      const int cost = limits.cost(shift);
      for (int top = 0; top + n <= lowest; ++top) {
        for (int bottom = top + n; bottom <= lowest; ++bottom) {
          // The moved rows and the blank ones, rows [from, to) each.
          const int moved_from = shift > 0 ? top + n : top;
          const int moved_to = shift > 0 ? bottom + 1 : bottom + 1 - n;
          const int blank_from = shift > 0 ? top : moved_to;
          const int blank_to = shift > 0 ? moved_from : bottom + 1;
          const int matched = moved_sums.Sum(moved_from, moved_to);
          if (2 * matched <= (moved_to - moved_from) * columns) continue;
          const int net =
              gain_sums.Sum(moved_from, moved_to) + blank_sums.Sum(blank_from, blank_to) - cost;
          if (net > best_net) {
            best_net = net;
            best = ScrollBand{top, bottom, shift, net};
          }
        }
      }
    }
  }
  return best;
}

}  // namespace vantorel::vpc::term
