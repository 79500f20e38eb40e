#pragma once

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

// The terminal's parameterised cursor moves (cup, hpa, vpa, cuf), each
// expansion made once and kept: the search for the cheapest move weighs
// several of them for every move it makes, and each expansion is a tiparm
// and a tputs, which cost more than the search itself. One memo serves one
// set of capabilities.
class CursorMoveMemo {
 public:
  std::string Address(const TerminalCaps& caps, int row, int column) {
    return Kept(address_, caps.cursor_address, row, column);
  }
  std::string Column(const TerminalCaps& caps, int column) {
    return Kept(column_, caps.column_address, column, 0);
  }
  std::string Row(const TerminalCaps& caps, int row) {
    return Kept(row_, caps.row_address, row, 0);
  }
  std::string Right(const TerminalCaps& caps, int columns) {
    return Kept(right_, caps.cursor_right_by, columns, 0);
  }

 private:
  using Expansions = std::unordered_map<uint32_t, std::string>;
  std::string Kept(Expansions& kept, const TermTemplate& templ, int p1, int p2);

  Expansions address_, column_, row_, right_;
};

// The fewest bytes the terminal's description offers to take the cursor
// from `from` to `to`: cup, home, or relative moves (cr, cud1, cuu1, cub1,
// cuf, hpa, vpa, or the cells on the way written again) from a known place.
std::string CheapestMove(const TerminalCaps& caps, CursorMoveMemo& memo, CursorSpot from,
                         CursorSpot to, const Retype& retype);

}  // namespace vantorel::vpc::term
