// The page table's lookups: field positions with the flag bit, the field
// steps and their wrapping, the page found by a title, help file names and
// the field under the cursor.
#include "pages/page_lookup.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pages/page_state.hpp"
#include "records/page_table.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

// A stored row above 128 carries a flag worth 128 that must come off before the row is used. A
// field counts as present as soon as either of its two stored bytes is nonzero, so {0, 7} is a
// field and {0, 0} is none.
TEST(PageLookup, FieldPositionStripsTheFlagAboveRow128) {
  struct Case {
    uint8_t stored_row;
    uint8_t stored_col;
    bool present;
    uint8_t row;
    uint8_t col;
  };
  const Case cases[] = {
      {129, 10, true, 1, 10},                           // the flag on row 1
      {128, 5, true, 128, 5},                           // 128 itself is a row
      {255, 80, true, 127, 80},                         // the highest flagged row
      {1, 1, true, 1, 1},       {0, 7, true, 0, 7},     // one byte nonzero is enough
      {9, 0, true, 9, 0},       {0, 0, false, 42, 43},  // absent: the position is left as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "stored " << int{c.stored_row} << "," << int{c.stored_col});
    PagesFixture f;
    f.SetPage(3, "MAIN", {{5, c.stored_row, c.stored_col}});
    f.pages().CurrentPage = 3;
    f.pages().CurrentField = 5;
    // 42 and 43 match no stored position in the table, so finding them afterwards shows that an
    // absent field writes neither output.
    uint8_t row = 42;
    uint8_t col = 43;
    EXPECT_EQ(FieldPosition(f.record(), f.pages(), row, col), c.present);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
  }
}

TEST(PageLookup, FieldPositionKnowsNoFieldOutsideOneToTwentyOneNorOnAnUnnamedPage) {
  PagesFixture f;
  // Every one of the 21 fields present.
  vantorel::records::PageEntry entry;
  entry.PageTitle.Assign("MAIN");
  // With all 21 fields filled in, a false result can come only from the page or field number, not
  // from an empty entry.
  entry.FieldRow.fill(5);
  entry.FieldColumn.fill(6);
  f.record().SetPage(1, entry);
  struct Case {
    uint8_t page;
    uint8_t field;
    bool present;
  };
  // The field numbers sit on both edges of the range, 1 and 21 inside, 0 and 22 outside. Pages 0
  // and 10 lie just outside the nine slots.
  const Case cases[] = {{1, 1, true},   {1, 21, true}, {1, 0, false},
                        {1, 22, false}, {0, 1, false}, {10, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << int{c.page} << " field " << int{c.field});
    f.pages().CurrentPage = c.page;
    f.pages().CurrentField = c.field;
    uint8_t row = 99;
    uint8_t col = 99;
    EXPECT_EQ(FieldPosition(f.record(), f.pages(), row, col), c.present);
    if (!c.present) {
      EXPECT_EQ(row, 99);
    }
  }
}

using FieldStep =
    std::function<void(const vantorel::records::CommRecord&, PageState&, uint8_t&, uint8_t&)>;

// One row of the tables that drive all four steps. `from` is put in CurrentField before the call,
// and `name` labels the trace of a failure.
struct StepCase {
  const char* name;
  FieldStep step;
  uint8_t from;
  uint8_t field;  // CurrentField afterwards
};

// Fields 2, 7 and 15 present, each at its own place: field j at row j + 2,
// column 3j, field 15 with the flag on its row.
PagesFixture& WithFields2And7And15(PagesFixture& f) {
  // Field 15 is stored with row byte 145, which the steps must hand back as 17. The reference
  // returned is the caller's own fixture, changed in place.
  f.SetPage(4, "CUST", {{2, 4, 6}, {7, 9, 21}, {15, 128 + 17, 45}});
  f.pages().CurrentPage = 4;
  return f;
}

TEST(PageLookup, FieldStepsVisitThePresentFieldsAndWrap) {
  // The starting field need not be present, nor even lie in 1 to 21. NextField from 3 goes up
  // through 4, 5 and 6 to 7, and from 22 it wraps to 2. The starts 22 and 0 matter because a step
  // on a page without fields leaves CurrentField there.
  const StepCase cases[] = {
      {"FirstField", FirstField, 9, 2},
      {"LastField", LastField, 9, 15},
      {"NextField from 15", NextField, 15, 2},
      {"PreviousField from 2", PreviousField, 2, 15},
      {"NextField from 7", NextField, 7, 15},
      {"NextField from 2", NextField, 2, 7},
      {"PreviousField from 15", PreviousField, 15, 7},
      {"PreviousField from 7", PreviousField, 7, 2},
      {"NextField from 21", NextField, 21, 2},
      {"NextField from 3, an absent field", NextField, 3, 7},
      {"PreviousField from 1", PreviousField, 1, 15},
      {"NextField from 22", NextField, 22, 2},
      {"PreviousField from 0", PreviousField, 0, 15},
  };
  // Indexed by field number, so index 0 stands for no field. Absent fields, and the entries past
  // 15 that the list leaves out, are {0, 0}. Field 15 has row 17 here, without its flag.
  const std::pair<uint8_t, uint8_t> place[22] = {{}, {}, {4, 6}, {}, {}, {}, {}, {9, 21},
                                                 {}, {}, {},     {}, {}, {}, {}, {17, 45}};
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    WithFields2And7And15(f);
    f.pages().CurrentField = c.from;
    uint8_t row = 0;
    uint8_t col = 0;
    // The step changes CurrentField itself and hands the position back through row and col, so
    // both results are checked.
    c.step(f.record(), f.pages(), row, col);
    EXPECT_EQ(f.pages().CurrentField, c.field);
    EXPECT_EQ(row, place[c.field].first);
    EXPECT_EQ(col, place[c.field].second);
  }
}

TEST(PageLookup, OnAPageWithoutFieldsEveryStepGivesRowOneColumnOne) {
  // An unsuccessful search leaves CurrentField one past the end it was heading for: 22 after
  // FirstField and NextField, 0 after LastField and PreviousField. The last two rows start from
  // those very values, so a repeated step must stay there and still finish.
  const StepCase cases[] = {
      {"FirstField", FirstField, 5, 22},        {"LastField", LastField, 5, 0},
      {"NextField", NextField, 5, 22},          {"PreviousField", PreviousField, 5, 0},
      {"NextField from 22", NextField, 22, 22}, {"PreviousField from 0", PreviousField, 0, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    f.SetPage(2, "NONE");
    f.pages().CurrentPage = 2;
    f.pages().CurrentField = c.from;
    // Values other than 1, so the position of row 1, column 1 must have been written by the step.
    uint8_t row = 30;
    uint8_t col = 40;
    c.step(f.record(), f.pages(), row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(f.pages().CurrentField, c.field);
  }
}

TEST(PageLookup, ASingleFieldKeepsComingBack) {
  // NextField from 9 has to run past 21, wrap to 1 and come up to 9 again, so the search must take
  // in the field it started from. If it stopped just before its start, the only field would be
  // missed.
  const StepCase cases[] = {
      {"NextField", NextField, 9, 9},
      {"PreviousField", PreviousField, 9, 9},
      {"FirstField", FirstField, 1, 9},
      {"LastField", LastField, 21, 9},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    f.SetPage(6, "ONE", {{9, 12, 34}});
    f.pages().CurrentPage = 6;
    f.pages().CurrentField = c.from;
    uint8_t row = 0;
    uint8_t col = 0;
    c.step(f.record(), f.pages(), row, col);
    EXPECT_EQ(f.pages().CurrentField, c.field);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 34);
  }
}

TEST(PageLookup, FindPageByTitleTakesTheLowestEqualSlot) {
  struct Case {
    std::string screen_title;
    bool found;
    uint8_t page;
  };
  // The whole title must be equal, in length and in case: CUST does not match the CUS in slot 5,
  // and cust does not match either.
  const Case cases[] = {
      {"AB-1", true, 2},                       // slots 2 and 7 both have it: the lower wins
      {"MAIN", true, 9},  {"CUST", false, 0},  // slot 5's CUS is another text
      {"cust", false, 0}, {"ZZZZ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen_title);
    PagesFixture f;
    f.SetPage(2, "AB-1");
    f.SetPage(5, "CUS");
    f.SetPage(7, "AB-1");
    f.SetPage(9, "MAIN");
    f.pages().ScreenTitle.Assign(c.screen_title);
    // Starts at 4, which is no expected answer. A failed search must set it to 0, unlike
    // FieldPosition, which leaves its outputs alone.
    uint8_t page = 4;
    EXPECT_EQ(FindPageByTitle(f.record(), f.pages(), page), c.found);
    EXPECT_EQ(page, c.page);
  }
}

TEST(PageLookup, HelpNameIsPrefixTitleAndTheFieldInTwoDigits) {
  struct Case {
    std::string prefix;
    std::string title;
    uint8_t field;
    std::string name;
  };
  // The field number is padded to two digits, so 7 gives H07 and 10 gives H10. The longest prefix
  // and title here, four characters each, fill the eight characters of a DOS file name exactly.
  const Case cases[] = {
      {"AB", "MAIN", 7, "ABMAIN.H07"},
      {"AB", "MAIN", 3, "ABMAIN.H03"},
      {"AB", "MAIN", 21, "ABMAIN.H21"},
      {"AB", "MAIN", 10, "ABMAIN.H10"},
      {"", "X", 1, "X.H01"},
      {"ABCD", "WXYZ", 12, "ABCDWXYZ.H12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    f.record().FilePrefix.Assign(c.prefix);
    f.SetPage(8, c.title);
    // The page and field are passed as arguments, so this lookup needs neither CurrentPage nor
    // CurrentField to be set.
    EXPECT_EQ(vantorel::records::HelpNameForField(f.services().instructor.CommRecord, 8, c.field),
              c.name);
  }
}

TEST(PageLookup, HelpNameAtCursorTakesTheLowestFieldStoredExactlyThere) {
  struct Case {
    const char* what;
    uint8_t row;
    uint8_t col;
    std::string name;
    uint8_t field;  // CurrentField afterwards; 17 stands unchanged
  };
  // Only the exact cell counts, so one column or one row beside a field finds nothing. The flag
  // comes off the stored row before the comparison: field 11 is stored with row byte 131 and is
  // found at cursor row 3. Where fields 4 and 9 share a cell, 4 wins.
  const Case cases[] = {
      {"two fields at one place", 10, 20, "ABCUST.H04", 4},
      {"a flagged row byte", 3, 60, "ABCUST.H11", 11},
      {"row 128 stored as 128", 128, 2, "ABCUST.H13", 13},
      {"one column off", 10, 21, "", 17},
      {"one row off", 11, 20, "", 17},
      {"the place of no field", 1, 1, "", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    f.SetPage(3, "CUST", {{4, 10, 20}, {9, 10, 20}, {11, 128 + 3, 60}, {13, 128, 2}});
    f.pages().CurrentPage = 3;
    // 17 is no field of this page, so it can remain only if a miss leaves CurrentField alone. A
    // hit moves CurrentField to the field found, besides returning its help name.
    f.pages().CurrentField = 17;
    EXPECT_EQ(HelpNameAtCursor(f.record(), f.pages(), c.row, c.col), c.name);
    EXPECT_EQ(f.pages().CurrentField, c.field);
  }
}

}  // namespace
}  // namespace vantorel::vlu
