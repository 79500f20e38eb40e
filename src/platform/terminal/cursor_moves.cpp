/*
 * Finds a short byte string that takes the cursor from one place to another. CheapestMove starts
 * with the absolute move and lets relative routes replace it only when they are shorter. A
 * relative route goes to the target row first and then along it, either from the present column or
 * from column 0 after a carriage return. Template expansions come from the caller's
 * MoveExpansions, so repeated moves need not expand them again.
 */
#include "platform/terminal/cursor_moves.hpp"

#include <algorithm>
#include <utility>

namespace vantorel::vpc::term {
namespace {

// Single steps (cub1, cud1, cuu1) are repeated at most this often; beyond it
// an absolute move is always cheaper.
constexpr int kMostRepeats = 4;

// An absent candidate is passed over, and on equal length the earlier one stays.
void Consider(std::optional<std::string>& best, std::optional<std::string> candidate) {
  if (candidate && (!best || candidate->size() < best->size())) best = std::move(candidate);
}

std::optional<std::string> Repeated(const TermString& step, int times) {
  if (step.empty() || times > kMostRepeats) return std::nullopt;
  std::string out;
  for (int i = 0; i < times; ++i) step.AppendTo(out);
  return out;
}

// Along the row, from one column to another; `limit` bounds what is worth
// trying (the cheapest way found so far).
std::optional<std::string> Horizontal(const TerminalCaps& caps, int row, int from, int to,
                                      size_t limit, const Retype& retype, MoveExpansions& made) {
  // An empty string means no bytes are needed; nullopt would mean there is no way at all.
  if (from == to) return std::string();
  std::optional<std::string> best;
  if (!caps.column_address.empty())
    Consider(best, made.Of(caps, MoveExpansions::kColumnAddress, to));
  if (to > from) {
    if (!caps.cursor_right_by.empty()) {
      Consider(best, made.Of(caps, MoveExpansions::kRightBy, to - from));
    }
    // Each cell written again costs at least a byte.
    if (static_cast<size_t>(to - from) < std::min(limit, best ? best->size() : limit)) {
      // Asked only when the count of cells is below both the limit and the best so far, which
      // spares building text that could not win.
      Consider(best, retype(row, from, to));
    }
  } else {
    Consider(best, Repeated(caps.cursor_left, from - to));
  }
  return best;
}

// Up or down, keeping the column.
std::optional<std::string> Vertical(const TerminalCaps& caps, int from, int to,
                                    MoveExpansions& made) {
  if (from == to) return std::string();
  std::optional<std::string> best;
  if (!caps.row_address.empty()) Consider(best, made.Of(caps, MoveExpansions::kRowAddress, to));
  Consider(best,
           to > from ? Repeated(caps.cursor_down, to - from) : Repeated(caps.cursor_up, from - to));
  return best;
}

}  // namespace

const std::string& MoveExpansions::Of(const TerminalCaps& caps, Template which, int p1, int p2) {
  // The order must match the Template enumeration, which indexes this array.
  const TermTemplate* const templates[] = {&caps.cursor_address, &caps.cursor_right_by,
                                           &caps.column_address, &caps.row_address};
  const TermTemplate& templ = *templates[which];
  constexpr int kKept = 1 << 16;
  if (p1 < 0 || p2 < 0 || p1 >= kKept || p2 >= kKept) {
    // The next uncommon expansion overwrites this string, so the reference lasts only until then.
    // References into the map stay good as it grows.
    uncommon_ = templ.Bytes(p1, p2);
    return uncommon_;
  }
  // Each number is below 65,536 and has 16 bits of its own, so keys cannot collide: column address
  // (2) with 5 and 0 gives 200050000h.
  const uint64_t key = (static_cast<uint64_t>(which) << 32) | (static_cast<uint64_t>(p1) << 16) |
                       static_cast<uint64_t>(p2);
  auto [entry, added] = made_.try_emplace(key);
  if (added) entry->second = templ.Bytes(p1, p2);
  return entry->second;
}

std::string CheapestMove(const TerminalCaps& caps, CursorSpot from, CursorSpot to,
                         const Retype& retype, MoveExpansions& made) {
  std::optional<std::string> best =
      made.Of(caps, MoveExpansions::kCursorAddress, to.row, to.column);
  if (to.row == 0 && to.column == 0 && !caps.cursor_home.empty()) {
    Consider(best, caps.cursor_home.Bytes());
  }
  // Without a known start only the absolute moves can be used.
  if (!from.known()) return *best;
  const std::optional<std::string> vertical = Vertical(caps, from.row, to.row, made);
  // The horizontal part can only add bytes, so a vertical part this long cannot win.
  if (!vertical || vertical->size() >= best->size()) return *best;
  const size_t room = best->size() - vertical->size();
  if (auto along = Horizontal(caps, to.row, from.column, to.column, room, retype, made)) {
    Consider(best, *vertical + *along);
  }
  // Helps when the target is far to the left but near the margin. From row 5, column 40 to row 6,
  // column 2, cub1 would need 38 steps, past the limit of 4; a one-byte cr, a one-byte cud1 and
  // two cells retyped at a byte each take 4 bytes.
  if (!caps.carriage_return.empty() && to.column < from.column) {
    std::string start = caps.carriage_return.Bytes();
    start += *vertical;
    if (start.size() < best->size()) {
      if (auto along =
              Horizontal(caps, to.row, 0, to.column, best->size() - start.size(), retype, made)) {
        Consider(best, start + *along);
      }
    }
  }
  return *best;
}

}  // namespace vantorel::vpc::term
