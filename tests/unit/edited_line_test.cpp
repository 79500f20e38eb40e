// The text operations of a line under edit: positions past the end read as
// spaces, deleting pads, inserting needs room, and the 255-character capacity.
#include "helpedit/edited_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorel::vlu {
namespace {

TEST(EditedLine, ATextLongerThanTheCapacityIsCut) {
  // The cut happens on construction: of 300 characters the first 255 stay.
  EXPECT_EQ(EditedLine(std::string(300, 'a')).length(), 255);
  EXPECT_EQ(EditedLine("abc").text(), "abc");
}

// Columns count from 1, so "ab" fills 1 and 2, and each column from 3 up to the last, 255, reads
// as a space.
TEST(EditedLine, PositionsPastTheEndReadAsSpaces) {
  const EditedLine line("ab");
  EXPECT_EQ(line.At(1), 'a');
  EXPECT_EQ(line.At(2), 'b');
  EXPECT_EQ(line.At(3), ' ');
  EXPECT_EQ(line.At(255), ' ');
}

TEST(EditedLine, OperationsAtTheEdgesOfTheCapacity) {
  struct Case {
    const char* what;
    std::string text;
    // A plain function pointer is enough because the lambdas capture nothing and work only on the
    // line handed to them.
    void (*operation)(EditedLine&);
    std::string want;
  };
  const std::string full(255, 'x');
  // Storing at 255 in "ab" fills the gap with 252 spaces: 2 + 252 + 1 = 255. Deleting closes up
  // and pads one space at the end, so a full line stays at 255, and "ab" grows to three
  // characters, not to the nine the column might suggest.
  const Case cases[] = {
      {"store at the last place", "ab", [](EditedLine& l) { l.Store(255, 'z'); },
       "ab" + std::string(252, ' ') + "z"},
      {"store past the capacity changes nothing", "ab", [](EditedLine& l) { l.Store(256, 'z'); },
       "ab"},
      {"store at column 0 changes nothing", "ab", [](EditedLine& l) { l.Store(0, 'z'); }, "ab"},
      {"delete on a full line keeps its length", full, [](EditedLine& l) { l.DeleteAt(1); },
       std::string(254, 'x') + " "},
      {"delete beyond the end of a short line adds one space", "ab",
       [](EditedLine& l) { l.DeleteAt(9); }, "ab "},
      {"insert into a full 255-column field is refused", full,
       [](EditedLine& l) { EXPECT_FALSE(l.InsertSpaceAt(3, 255)); }, full},
      {"insert at column 0 goes to the front", "ab",
       [](EditedLine& l) { EXPECT_TRUE(l.InsertSpaceAt(0, 60)); }, " ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditedLine line(c.text);
    c.operation(line);
    EXPECT_EQ(line.text(), c.want);
  }
}

TEST(EditedLine, CuttingTrailingSpacesAnswersTheEndColumn) {
  struct Case {
    std::string text;
    int max_length;
    std::string cut;
    int column;
  };
  // The answer is normally the column after the last character kept: "ab" gives 3 and 59
  // characters give 60. A full field of 60 stays at 60, since 61 would lie outside, and text cut
  // down to one character or none answers 1.
  const Case cases[] = {
      {"", 60, "", 1},
      {"   ", 60, "", 1},
      {"a  ", 60, "a", 1},
      {"ab ", 60, "ab", 3},
      {std::string(59, 'x'), 60, std::string(59, 'x'), 60},
      {std::string(60, 'x'), 60, std::string(60, 'x'), 60},
      // A text longer than the field: its own end, which the editor brings back into the field.
      {std::string(70, 'x'), 60, std::string(70, 'x'), 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" in " + std::to_string(c.max_length));
    EditedLine line(c.text);
    EXPECT_EQ(line.CutTrailingSpaces(c.max_length), c.column);
    EXPECT_EQ(line.text(), c.cut);
  }
}

}  // namespace
}  // namespace vantorel::vlu
