// The schema file: what a good one loads as, and every broken rule refused
// with the number of the line that broke it.
#include "instructor/schema.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "support/temp_folder.hpp"

namespace vli {
namespace {

TEST(Schema, GoodSchemaWithMixedCaseCommentsBlankLinesAndCrlfLoadsEveryStatement) {
  const std::string text =
      "# The demo application's pages\r\n"
      "PREFIX AB\r\n"
      "Disk   C:\\DATA\\    # page screens and help files\r\n"
      "rAm\tD:\\\r\n"
      "\r\n"
      "   \r\n"
      "TiTlE 1 76\r\n"
      "page 2 MAIN\r\n"
      "Field 1 5 20\r\n"
      "FIELD 21 133 0\r\n"
      "# a page without fields\r\n"
      "Page 9 X-_9\r\n";
  const base::Result<Schema, std::string> result = ParseSchema(text);
  ASSERT_TRUE(result) << result.error();
  const Schema& s = *result;
  EXPECT_EQ(s.prefix, "AB");
  EXPECT_EQ(s.disk, "C:\\DATA\\");
  EXPECT_EQ(s.ram, "D:\\");
  EXPECT_EQ(s.title_row, 1);
  EXPECT_EQ(s.title_column, 76);
  EXPECT_EQ(s.PageCount(), 2);
  for (int slot : {1, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(s.pages[slot - 1]) << "slot " << slot;

  ASSERT_TRUE(s.pages[1]);
  const SchemaPage& main = *s.pages[1];
  EXPECT_EQ(main.title, "MAIN");
  for (size_t j = 0; j < main.field_row.size(); ++j) {
    const bool given = j == 0 || j == 20;
    EXPECT_EQ(main.field_given[j], given) << "field " << j + 1;
    if (!given) {
      EXPECT_EQ(main.field_row[j], 0) << "field " << j + 1;
      EXPECT_EQ(main.field_column[j], 0) << "field " << j + 1;
    }
  }
  EXPECT_EQ(main.field_row[0], 5);
  EXPECT_EQ(main.field_column[0], 20);
  EXPECT_EQ(main.field_row[20], 133);  // bit 7 is the Instructor's flag, kept as given
  EXPECT_EQ(main.field_column[20], 0);

  ASSERT_TRUE(s.pages[8]);
  EXPECT_EQ(s.pages[8]->title, "X-_9");
  for (bool given : s.pages[8]->field_given) EXPECT_FALSE(given);
}

TEST(Schema, EmptyPrefixAndDirectoriesAndThirtyCharacterDirectoriesAreAccepted) {
  const std::string thirty(30, 'D');
  {
    const base::Result<Schema, std::string> result =
        ParseSchema("prefix\ndisk\nram\ntitle 50 77\n");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->prefix, "");
    EXPECT_EQ(result->disk, "");
    EXPECT_EQ(result->ram, "");
    EXPECT_EQ(result->PageCount(), 0);
  }
  {
    const base::Result<Schema, std::string> result =
        ParseSchema("disk " + thirty + "\nram " + thirty + "\ntitle 1 1\n");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->disk, thirty);
    EXPECT_EQ(result->ram, thirty);
  }
}

struct BadSchema {
  const char* name;
  std::string text;
  int line;
  const char* rule;  // a part of the message that names the rule
};

void PrintTo(const BadSchema& bad, std::ostream* os) {
  *os << bad.name;
}

class SchemaRefusal : public testing::TestWithParam<BadSchema> {};

TEST_P(SchemaRefusal, IsRefusedWithItsLineNumberAndNothingLoaded) {
  const BadSchema& bad = GetParam();
  const base::Result<Schema, std::string> result = ParseSchema(bad.text);
  ASSERT_FALSE(result);
  const std::string prefix = "line " + std::to_string(bad.line) + ": ";
  EXPECT_EQ(result.error().rfind(prefix, 0), 0u) << result.error();
  EXPECT_NE(result.error().find(bad.rule), std::string::npos) << result.error();
}

const std::string kThirtyOne(31, 'D');

INSTANTIATE_TEST_SUITE_P(
    Lines, SchemaRefusal,
    testing::Values(
        BadSchema{"UnknownKeyword", "title 1 76\npage 1 MAIN\npages 2 HELP\n", 3,
                  "unknown statement 'pages'"},
        BadSchema{"SlotZero", "title 1 76\n# none\npage 0 MAIN\n", 3, "slot must be"},
        BadSchema{"SlotTen", "title 1 76\npage 10 MAIN\n", 2, "slot must be"},
        BadSchema{"FieldTwentyTwo", "title 1 76\npage 1 MAIN\nfield 21 1 1\nfield 22 1 1\n", 4,
                  "field number"},
        BadSchema{"FieldZero", "page 1 MAIN\nfield 0 1 1\ntitle 1 76\n", 2, "field number"},
        BadSchema{"FieldRowByteOver255", "page 1 MAIN\nfield 1 256 1\ntitle 1 76\n", 2, "0 to 255"},
        BadSchema{"TitleOfFiveCharacters", "title 1 76\npage 1 MAINS\n", 2, "1 to 4 characters"},
        BadSchema{"TitleInLowerCase", "title 1 76\npage 1 Main\n", 2, "A-Z, 0-9, - and _"},
        BadSchema{"TitleWithAStar", "title 1 76\npage 1 A*B\n", 2, "A-Z, 0-9, - and _"},
        BadSchema{"PrefixInLowerCase", "prefix ab\ntitle 1 76\n", 1, "A-Z, 0-9, - and _"},
        BadSchema{"DiskOf31Characters", "title 1 76\ndisk " + kThirtyOne + "\n", 2, "at most 30"},
        BadSchema{"RamOf31Characters", "title 1 76\n\nram " + kThirtyOne + "\n", 3, "at most 30"},
        BadSchema{"FieldBeforeAnyPage", "title 1 76\nfield 1 5 20\npage 1 MAIN\n", 2,
                  "before any page"},
        BadSchema{"DuplicatePageSlot", "title 1 76\npage 1 MAIN\nfield 1 1 1\npage 1 HELP\n", 4,
                  "given twice"},
        BadSchema{"TitleColumnPastTheScreen", "title 1 78\n", 1, "title column"},
        BadSchema{"LineCountedThroughCrlfAndComments",
                  "# pages\r\ntitle 1 76\r\n\r\npage 1 MAIN # first\r\nfield 1 x 3\r\n", 5,
                  "0 to 255"}),
    [](const testing::TestParamInfo<BadSchema>& info) { return std::string(info.param.name); });

TEST(Schema, WithoutTitleStatementIsRefused) {
  const base::Result<Schema, std::string> result =
      ParseSchema("prefix AB\npage 1 MAIN\nfield 1 5 20\n");
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("no title statement"), std::string::npos) << result.error();
}

TEST(Schema, LoadSchemaFileReadsTheFileAndRefusesAMissingOne) {
  const base::testing::TempFolder folder("vli-schema");
  const std::string path = folder / "app.sch";
  {
    std::ofstream out(path, std::ios::binary);
    out << "title 2 3\npage 4 EDIT\nfield 2 7 9\n";
  }
  const base::Result<Schema, std::string> loaded = LoadSchemaFile(path);
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(loaded->pages[3]);
  EXPECT_EQ(loaded->pages[3]->title, "EDIT");
  EXPECT_EQ(loaded->pages[3]->field_row[1], 7);

  const base::Result<Schema, std::string> missing = LoadSchemaFile(folder / "none");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot read"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace vli
