#include "platform/terminal/cursor_moves.hpp"

#include <algorithm>
#include <utility>

namespace vantorel::vpc::term {
namespace {

// A memo that grows past this many expansions of one capability (a
// terminal far larger than any screen) starts again.
constexpr size_t kMostKept = 1 << 14;

// Single steps (cub1, cud1, cuu1) are repeated at most this often; beyond it
// an absolute move is always cheaper.
constexpr int kMostRepeats = 4;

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
std::optional<std::string> Horizontal(const TerminalCaps& caps, CursorMoveMemo& memo, int row,
                                      int from, int to, size_t limit, const Retype& retype) {
  if (from == to) return std::string();
  std::optional<std::string> best;
  if (!caps.column_address.empty()) Consider(best, memo.Column(caps, to));
  if (to > from) {
    if (!caps.cursor_right_by.empty()) Consider(best, memo.Right(caps, to - from));
    // Each cell written again costs at least a byte.
    if (static_cast<size_t>(to - from) < std::min(limit, best ? best->size() : limit)) {
      Consider(best, retype(row, from, to));
    }
  } else {
    Consider(best, Repeated(caps.cursor_left, from - to));
  }
  return best;
}

// Up or down, keeping the column.
std::optional<std::string> Vertical(const TerminalCaps& caps, CursorMoveMemo& memo, int from,
                                    int to) {
  if (from == to) return std::string();
  std::optional<std::string> best;
  if (!caps.row_address.empty()) Consider(best, memo.Row(caps, to));
  Consider(best,
           to > from ? Repeated(caps.cursor_down, to - from) : Repeated(caps.cursor_up, from - to));
  return best;
}

}  // namespace

std::string CursorMoveMemo::Kept(Expansions& kept, const TermTemplate& templ, int p1, int p2) {
  const uint32_t key = (static_cast<uint32_t>(p1) << 16) | static_cast<uint16_t>(p2);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  if (kept.size() >= kMostKept) kept.clear();
  return kept.emplace(key, templ.Bytes(p1, p2)).first->second;
}

std::string CheapestMove(const TerminalCaps& caps, CursorMoveMemo& memo, CursorSpot from,
                         CursorSpot to, const Retype& retype) {
  std::optional<std::string> best = memo.Address(caps, to.row, to.column);
  if (to.row == 0 && to.column == 0 && !caps.cursor_home.empty()) {
    Consider(best, caps.cursor_home.Bytes());
  }
  if (!from.known()) return *best;
  const std::optional<std::string> vertical = Vertical(caps, memo, from.row, to.row);
  if (!vertical || vertical->size() >= best->size()) return *best;
  const size_t room = best->size() - vertical->size();
  if (auto along = Horizontal(caps, memo, to.row, from.column, to.column, room, retype)) {
    Consider(best, *vertical + *along);
  }
  if (!caps.carriage_return.empty() && to.column < from.column) {
    std::string start = caps.carriage_return.Bytes();
    start += *vertical;
    if (start.size() < best->size()) {
      if (auto along =
              Horizontal(caps, memo, to.row, 0, to.column, best->size() - start.size(), retype)) {
        Consider(best, start + *along);
      }
    }
  }
  return *best;
}

}  // namespace vantorel::vpc::term
