// The ten lines of a help text under edit: taken from and put back into the
// record, split at the cursor, deleted, and the count of lines in use.
#include "helpedit/help_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel::vlu {
namespace {

using vantorel::records::HelpTextRecord;

// Each line carries its own number, so a moved, doubled or lost line can be told from the result.
HelpLines Numbered() {
  HelpLines lines;
  for (int n = 1; n <= 10; ++n) lines.Set(n, "line " + std::to_string(n));
  return lines;
}

// Reads through the index operator, which counts lines from 1 to 10.
std::vector<std::string> All(const HelpLines& lines) {
  std::vector<std::string> all;
  for (int n = 1; n <= 10; ++n) all.push_back(lines[n]);
  return all;
}

TEST(HelpLines, ComeFromTheRecordAndGoBackCutToSixtyCharacters) {
  HelpTextRecord record;
  record.Lines[0].Assign("first");
  record.Lines[9].Assign(std::string(60, 'z'));
  HelpLines lines(record);
  EXPECT_EQ(lines[1], "first");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[10], std::string(60, 'z'));

  lines.Set(2, std::string(70, 'y'));
  // The cut to 60 is already made by Set, so what the editor reads back is what StoreIn will
  // write.
  EXPECT_EQ(lines[2], std::string(60, 'y'));
  // A fresh record, so that everything checked in it comes from StoreIn.
  HelpTextRecord back;
  lines.StoreIn(back);
  EXPECT_EQ(back.Lines[0].View(), "first");
  EXPECT_EQ(back.Lines[1].View(), std::string(60, 'y'));
  EXPECT_EQ(back.Lines[9].View(), std::string(60, 'z'));
}

TEST(HelpLines, SplitIntoTheNextLinePushesTheRestDown) {
  struct Case {
    const char* what;
    int line;  // the line the edit moved to after Enter
    std::string text;
    uint8_t column;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"Enter at column 6 of line 2",
       3,
       "abcdefgh",
       6,
       {"line 1", "abcde", "fgh", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
        "line 9"}},
      {"Enter at column 1 leaves the line empty",
       2,
       "whole",
       1,
       {"", "whole", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
        "line 9"}},
      {"Enter beyond the end opens an empty line",
       9,
       "end",
       20,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "end", "", "line 9"}},
      {"no line below the last to split into",
       10,
       "abcdefgh",
       3,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        "line 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpLines lines = Numbered();
    lines.SplitInto(c.line, c.text, c.column);
    EXPECT_EQ(All(lines), c.after);
  }
}

TEST(HelpLines, DeleteMovesTheLinesBelowUpAndEmptiesTheLast) {
  struct Case {
    int line;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {1,
       {"line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9", "line 10",
        ""}},
      {4,
       {"line 1", "line 2", "line 3", "line 5", "line 6", "line 7", "line 8", "line 9", "line 10",
        ""}},
      {10,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    HelpLines lines = Numbered();
    lines.Delete(c.line);
    EXPECT_EQ(All(lines), c.after);
  }
}

TEST(HelpLines, LineCountIsTheLastLineInUseAndOneWhenOnlyTheFirstMayBe) {
  struct Case {
    std::vector<int> used;
    uint8_t count;
  };
  const Case cases[] = {
      {{}, 1}, {{1}, 1}, {{2}, 2}, {{1, 7}, 7}, {{10}, 10}, {{3, 5, 9}, 9},
  };
  for (const Case& c : cases) {
    HelpLines lines;
    std::string used;
    for (int n : c.used) {
      lines.Set(n, "x");
      // Gathered only for the failure message, which would otherwise not say which case went
      // wrong.
      used += std::to_string(n) + " ";
    }
    EXPECT_EQ(lines.LineCount(), c.count) << "lines in use: " << used;
  }
}

}  // namespace
}  // namespace vantorel::vlu
