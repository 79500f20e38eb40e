// The modes a hosted application sets, found in its output.
#include "apphost/private_modes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel::apphost {
namespace {

// Changes are expected in the order the output holds them. A sequence cut short by a new ESC
// yields nothing: of 10 and then 1, only mode 1 is reported.
TEST(PrivateModeScanner, FindsTheModesSetAndReset) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<ModeChange> changes;
  };
  const Case cases[] = {
      {"cursor keys", {"ab\x1b[?1hcd"}, {{1, true}}},
      {"two at once", {"\x1b[?1000;1006h"}, {{1000, true}, {1006, true}}},
      {"reset", {"\x1b[?2004l"}, {{2004, false}}},
      {"split between reads", {"x\x1b[?20", "04h"}, {{2004, true}}},
      {"split after ESC", {"\x1b", "[?25l"}, {{25, false}}},
      {"keypad", {"\x1b=\x1b>"}, {{ModeChange::kKeypad, true}, {ModeChange::kKeypad, false}}},
      {"an ANSI mode is no private one", {"\x1b[4h\x1b[1;31m"}, {}},
      {"a query sets nothing", {"\x1b[?1$p"}, {}},
      {"ESC in the middle starts anew", {"\x1b[?10\x1b[?1h"}, {{1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One scanner serves all reads of a case, since it must remember "?20" until "04h" completes
    // 2004; a new one for each case keeps an unfinished sequence out of the next.
    PrivateModeScanner scanner;
    std::vector<ModeChange> changes;
    for (const std::string& read : c.reads) {
      for (const ModeChange& change : scanner.Scan(read)) changes.push_back(change);
    }
    // Compared after the last read, so which read reported a change isn't checked.
    EXPECT_EQ(changes, c.changes);
  }
}

}  // namespace
}  // namespace vantorel::apphost
