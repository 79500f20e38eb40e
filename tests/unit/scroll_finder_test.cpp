// The scroll finder on small screens of letters, a space being the blank
// that scrolling brings in.
#include "platform/terminal/scroll_finder.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::vpc::term {
namespace {

using Rows = std::vector<std::string>;

class LetterRows final : public RowComparison {
 public:
  LetterRows(Rows shown, Rows wanted) : shown_(std::move(shown)), wanted_(std::move(wanted)) {}

  int Matching(int wanted_row, int shown_row) const override {
    int same = 0;
    for (size_t c = 0; c < wanted_[wanted_row].size(); ++c) {
      same += wanted_[wanted_row][c] == shown_[shown_row][c];
    }
    return same;
  }
  int MatchingBlank(int wanted_row) const override {
    int same = 0;
    for (const char ch : wanted_[wanted_row]) same += ch == ' ';
    return same;
  }

 private:
  Rows shown_;
  Rows wanted_;
};

// Eight rows of ten, each row its own letter.
const Rows kShown = {"AAAAAAAAAA", "BBBBBBBBBB", "CCCCCCCCCC", "DDDDDDDDDD",
                     "EEEEEEEEEE", "FFFFFFFFFF", "GGGGGGGGGG", "HHHHHHHHHH"};
// Each row a different letter in each column.
const Rows kMixed = {"ABCDEFGHIJ", "BCDEFGHIJA", "CDEFGHIJAB", "DEFGHIJABC",
                     "EFGHIJABCD", "FGHIJABCDE", "GHIJABCDEF", "HIJABCDEFG"};
const std::string kBlank = "          ";

struct FinderCase {
  const char* name;
  Rows shown;
  Rows wanted;
  int cost;  // of any scroll
  bool down = true;
  bool up = true;
  int lowest_row = 7;
  std::optional<ScrollBand> expected;
};

const FinderCase kFinderCases[] = {
    {"rows 2..4 moved down one, row 2 blank",
     kShown,
     {kShown[0], kShown[1], kBlank, kShown[2], kShown[3], kShown[4], kShown[6], kShown[7]},
     3,
     true,
     true,
     7,
     // rows 3..5 now show rows 2..4, row 2 the blank: 40 cells less 3
     ScrollBand{2, 5, 1, 37}},
    {"rows 3..6 moved up two",
     kShown,
     {kShown[0], kShown[3], kShown[4], kShown[5], kShown[6], kBlank, kBlank, kShown[7]},
     3,
     true,
     true,
     7,
     ScrollBand{1, 6, -2, 57}},
    {"nothing moved, everything new", kShown, kMixed, 3, true, true, 7, std::nullopt},
    {"unchanged", kShown, kShown, 0, true, true, 7, std::nullopt},
    {"side columns stay while the middle moves down",
     {"0AAAAAAAA0", "1BBBBBBBB1", "2CCCCCCCC2", "3DDDDDDDD3", "4EEEEEEEE4", "5FFFFFFFF5",
      "6GGGGGGGG6", "7HHHHHHHH7"},
     {"0AAAAAAAA0", "1        1", "2BBBBBBBB2", "3CCCCCCCC3", "4DDDDDDDD4", "5EEEEEEEE5",
      "6FFFFFFFF6", "7GGGGGGGG7"},
     3,
     true,
     true,
     7,
     // rows 2..7 match in 8 cells instead of 2, row 1 in its 8 blanks
     ScrollBand{1, 7, 1, 6 * 6 + 6 - 3}},
    {"the whole screen up one",
     kShown,
     {kShown[1], kShown[2], kShown[3], kShown[4], kShown[5], kShown[6], kShown[7], kBlank},
     3,
     true,
     true,
     7,
     ScrollBand{0, 7, -1, 77}},
    // Row 5 moves down and row 0 changes, which no scroll helps with.
    {"a move that saves less than the scroll costs",
     kShown,
     {"ZZZZZZZZZZ", kShown[1], kShown[2], kShown[3], kShown[4], kBlank, kShown[5], kShown[7]},
     25,
     true,
     true,
     7,
     std::nullopt},
    {"the same move when scrolling is cheap",
     kShown,
     {"ZZZZZZZZZZ", kShown[1], kShown[2], kShown[3], kShown[4], kBlank, kShown[5], kShown[7]},
     5,
     true,
     true,
     7,
     ScrollBand{5, 6, 1, 20 - 5}},
    {"moved rows that match only in part",
     kShown,
     {kShown[0], "AAAAZZZZZZ", "BBBBZZZZZZ", "CCCCZZZZZZ", "DDDDZZZZZZ", "EEEEZZZZZZ", "FFFFZZZZZZ",
      "GGGGZZZZZZ"},
     0,
     true,
     true,
     7,
     std::nullopt},
    {"down, where the terminal only scrolls up",
     kShown,
     {kShown[0], kShown[1], kBlank, kShown[2], kShown[3], kShown[4], kShown[6], kShown[7]},
     3,
     false,
     true,
     7,
     std::nullopt},
    {"a move down to the last row, where the band may not reach it",
     kShown,
     {kShown[0], kShown[1], kShown[2], kShown[3], kBlank, kShown[4], kShown[5], kShown[6]},
     3,
     true,
     true,
     6,
     // rows 5 and 6 move; the last row is written
     ScrollBand{4, 6, 1, 30 - 3}},
};

TEST(ScrollFinder, FindsTheBandThatSavesMost) {
  for (const FinderCase& c : kFinderCases) {
    SCOPED_TRACE(c.name);
    const LetterRows screens(c.shown, c.wanted);
    ScrollLimits limits;
    limits.down = c.down;
    limits.up = c.up;
    limits.lowest_row = c.lowest_row;
    const int cost = c.cost;
    limits.cost = [cost](int) { return cost; };
    const std::optional<ScrollBand> band = FindScrollBand(screens, 8, 10, limits);
    ASSERT_EQ(band.has_value(), c.expected.has_value());
    if (band) {
      EXPECT_EQ(band->top, c.expected->top);
      EXPECT_EQ(band->bottom, c.expected->bottom);
      EXPECT_EQ(band->shift, c.expected->shift);
      EXPECT_EQ(band->saving, c.expected->saving);
    }
  }
}

// Told which rows changed, the finder compares fewer rows but finds the
// same band: rows that show what is wanted can only lose by a scroll.
TEST(ScrollFinder, KnowingTheChangedRowsFindsTheSameBand) {
  std::vector<FinderCase> cases(std::begin(kFinderCases), std::end(kFinderCases));
  // The blank row brought in pays for the scroll as much as the row moved.
  cases.push_back(
      {"row 1 down one, its place blank, a dear scroll",
       kShown,
       {kShown[0], kBlank, kShown[1], kShown[3], kShown[4], kShown[5], kShown[6], kShown[7]},
       12,
       true,
       true,
       7,
       ScrollBand{1, 2, 1, 20 - 12}});
  for (const FinderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LetterRows screens(c.shown, c.wanted);
    ScrollLimits limits;
    limits.down = c.down;
    limits.up = c.up;
    limits.lowest_row = c.lowest_row;
    const int cost = c.cost;
    limits.cost = [cost](int) { return cost; };
    std::vector<bool> changed(8);
    for (int row = 0; row < 8; ++row) changed[row] = c.shown[row] != c.wanted[row];
    EXPECT_EQ(FindScrollBand(screens, 8, 10, limits), c.expected);
    EXPECT_EQ(FindScrollBand(screens, 8, 10, limits, &changed), c.expected);
  }
}

TEST(ScrollFinder, TheCostOfEachShiftDecides) {
  // Rows 4..6 up by three, no other move of use.
  const Rows wanted = {kShown[0], kShown[4], kShown[5], kShown[6],
                       kBlank,    kBlank,    kBlank,    kShown[7]};
  const LetterRows screens(kShown, wanted);
  ScrollLimits limits;
  limits.down = true;
  limits.up = true;
  limits.lowest_row = 7;
  limits.cost = [](int shift) { return shift == -3 ? 2 : 4; };
  EXPECT_EQ(FindScrollBand(screens, 8, 10, limits), (ScrollBand{1, 6, -3, 60 - 2}));
  limits.cost = [](int shift) { return shift == -3 ? 70 : 4; };
  EXPECT_EQ(FindScrollBand(screens, 8, 10, limits), std::nullopt);
}

}  // namespace
}  // namespace vantorel::vpc::term
