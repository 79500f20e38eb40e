#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc::term {

// A place of the terminal's cursor; -1 for what is not known.
struct CursorSpot {
  int row = -1;
  int column = -1;
  bool known() const { return row >= 0 && column >= 0; }
  bool operator==(const CursorSpot&) const = default;
};

// The bytes that write columns [from, to) of a row again as the terminal
// shows them, in the attributes it has now, which moves the cursor right
// over them; nothing when they cannot be (another pen is needed).
using Retype = std::function<std::optional<std::string>(int row, int from, int to)>;

// The expansions of the movement templates (cup, cuf, hpa, vpa) made so
// far, kept by a caller that moves the cursor often: expanding a template
// takes thousands of instructions, finding it again a few. For one
// description only.
class MoveExpansions {
 public:
  enum Template { kCursorAddress, kRightBy, kColumnAddress, kRowAddress };
  const std::string& Of(const TerminalCaps& caps, Template which, int p1, int p2 = 0);

 private:
  std::unordered_map<uint64_t, std::string> made_;
  std::string uncommon_;  // of numbers too large to be kept
};

// The fewest bytes the terminal's description offers to take the cursor
// from `from` to `to`: cup, home, or relative moves (cr, cud1, cuu1, cub1,
// cuf, hpa, vpa, or the cells on the way written again) from a known place.
std::string CheapestMove(const TerminalCaps& caps, CursorSpot from, CursorSpot to,
                         const Retype& retype, MoveExpansions& expansions);

}  // namespace vantorel::vpc::term
