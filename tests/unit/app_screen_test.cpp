// The hosted application's screen read back after its output, a piece at a
// time: only what the emulator changed is read again, and that must leave
// the same cells as reading the whole screen afresh.
#include "apphost/app_screen.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vantorel::apphost {
namespace {

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Output of the kinds that change part of a row: text in colours, wide
// glyphs and narrow ones written over their halves, erasures to the end of
// the row and of a few cells, a scroll.
std::string RandomOutput(std::mt19937& random) {
  const int row = static_cast<int>(random() % 8);
  const int column = static_cast<int>(random() % 30);
  std::string out = At(row, column) + "\x1b[0;3" + std::to_string(random() % 8) + ";4" +
                    std::to_string(random() % 8) + "m";
  switch (random() % 6) {
    case 0:
      out += std::string(1 + random() % 5, static_cast<char>('a' + random() % 26));
      break;
    case 1:
      out += "\u4e16\u754c";
      break;
    case 2:
      out += "x";  // over the left or right half of a wide glyph, or neither
      break;
    case 3:
      out += "\x1b[K";
      break;
    case 4:
      out += "\x1b[" + std::to_string(1 + random() % 4) + "X";
      break;
    case 5:
      out += At(7, 0) + "\n";
      break;
  }
  return out;
}

TEST(AppScreen, CellsReadAsTheyChangeAreTheCellsOfTheWholeScreen) {
  std::mt19937 random(20261226);
  AppScreen live(30, 8, vpc::term::ColourDepth::k256, false);
  std::string all;
  for (int step = 0; step < 400; ++step) {
    const std::string out = RandomOutput(random);
    all += out;
    live.Feed(out);
    AppScreen fresh(30, 8, vpc::term::ColourDepth::k256, false);
    fresh.Feed(all);
    const vpc::term::CellScreen& cells = live.Cells();
    const vpc::term::CellScreen& expected = fresh.Cells();
    ASSERT_EQ(cells.cells, expected.cells) << "step " << step;
    ASSERT_EQ(cells.cursor.row, expected.cursor.row);
    ASSERT_EQ(cells.cursor.column, expected.cursor.column);
  }
}

TEST(AppScreen, OnlyTheRowsThatChangedGetNewVersions) {
  AppScreen screen(20, 5, vpc::term::ColourDepth::k256, false);
  screen.Feed("top");
  screen.Cells();
  const std::vector<uint64_t> before = screen.RowVersions();
  screen.Feed(At(3, 4) + "changed");
  screen.Cells();
  const std::vector<uint64_t>& after = screen.RowVersions();
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(after[row] != before[row], row == 3) << "row " << row;
  }
}

}  // namespace
}  // namespace vantorel::apphost
