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

// The best band of one shift, if it saves more than `best`'s; `in_place`
// and `blank_gain` are each row's cells as it stands and what a blank row
// would gain over it.
void TryShift(const RowComparison& screens, int columns, int lowest, int shift, int cost,
              const std::vector<int>& in_place, const RowSums& blank_sums,
              std::optional<ScrollBand>& best, int& best_net) {
  const int rows = static_cast<int>(in_place.size());
  const int n = std::abs(shift);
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
  if (!any_mostly) return;
  const RowSums moved_sums(moved);
  const RowSums gain_sums(moved_gain);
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

// The most any band of `shift` can save: a row that shows what is wanted
// gains nothing by being moved or blanked, so only the changed rows count,
// each by the better of its move and its blank.
int MostSaved(const RowComparison& screens, int lowest, int shift, int cost,
              const std::vector<int>& in_place, const std::vector<int>& blank_gain,
              const std::vector<bool>& changed) {
  int most = -cost;
  for (int row = 0; row <= lowest; ++row) {
    if (!changed[row]) continue;
    const int source = row - shift;
    const int moved_gain =
        source < 0 || source > lowest ? 0 : screens.Matching(row, source) - in_place[row];
    most += std::max({0, moved_gain, blank_gain[row]});
  }
  return most;
}

}  // namespace

std::optional<ScrollBand> FindScrollBand(const RowComparison& screens, int rows, int columns,
                                         const ScrollLimits& limits,
                                         const std::vector<bool>* changed) {
  const int lowest = std::min(limits.lowest_row, rows - 1);
  if (rows < 2 || columns < 1 || lowest < 1 || (!limits.down && !limits.up)) return std::nullopt;
  const auto unchanged = [&](int row) { return changed != nullptr && !(*changed)[row]; };

  std::vector<int> in_place(rows);
  int to_write = 0;
  for (int row = 0; row < rows; ++row) {
    in_place[row] = unchanged(row) ? columns : screens.Matching(row, row);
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

  // What a blank row brought in gains over the row as it is: of the
  // changed rows at first, of all once some shift is worth trying.
  std::vector<int> blank_gain(rows);
  for (int row = 0; row <= lowest; ++row) {
    if (!unchanged(row)) blank_gain[row] = screens.MatchingBlank(row) - in_place[row];
  }
  std::optional<RowSums> blank_sums;

  std::optional<ScrollBand> best;
  int best_net = 0;
  for (int n = 1; n <= lowest; ++n) {
    for (const int shift : {n, -n}) {
      if (shift > 0 ? !limits.down : !limits.up) continue;
      const int cost = limits.cost(shift);
      if (changed != nullptr &&
          MostSaved(screens, lowest, shift, cost, in_place, blank_gain, *changed) <= best_net) {
        continue;
      }
      if (!blank_sums) {
        for (int row = 0; row <= lowest; ++row) {
          if (unchanged(row)) blank_gain[row] = screens.MatchingBlank(row) - in_place[row];
        }
        blank_sums.emplace(blank_gain);
      }
      TryShift(screens, columns, lowest, shift, cost, in_place, *blank_sums, best, best_net);
    }
  }
  return best;
}

}  // namespace vantorel::vpc::term
