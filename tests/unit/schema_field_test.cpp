// A field added at the cursor to the schema: the line under its own page
// with the lowest free number, the rest of the file as it was, the file
// replaced whole, and the refusals.
#include "live/schema_field.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "instructor/schema.hpp"
#include "support/demo_files.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::live {
namespace {

// Page 1 leaves number 3 free between fields 2 and 4, page 2 has no field at all, and page 3 ends
// the file. The comments and the blank line stand between statements so that a rewrite that lost
// or moved them would show.
constexpr std::string_view kSchema =
    "prefix BC\n"
    "title 1 76\n"
    "page 1 MENU   # the menu\n"
    "field 1 5 20\n"
    "field 2 6 20\n"
    "field 4 8 20\n"
    "\n"
    "# the customer's page\n"
    "page 2 CUST\n"
    "page 3 ORDR\n"
    "field 1 3 3\n";

TEST(SchemaField, TheLineGoesUnderItsPageWithTheLowestFreeNumber) {
  struct Case {
    const char* what;
    uint8_t slot;
    int row;
    int col;
    std::string text;
    uint8_t field;
  };
  // An insertion falls after the line of its page or the last field of that page, so these three
  // lines come out unchanged in every case below.
  const std::string head = "prefix BC\ntitle 1 76\npage 1 MENU   # the menu\n";
  const Case cases[] = {
      {"after the page's last field, number 3 free between 2 and 4", 1, 10, 40,
       head + "field 1 5 20\nfield 2 6 20\nfield 4 8 20\nfield 3 10 40\n"
              "\n# the customer's page\npage 2 CUST\npage 3 ORDR\nfield 1 3 3\n",
       3},
      {"right after a page line without fields", 2, 24, 1,
       head + "field 1 5 20\nfield 2 6 20\nfield 4 8 20\n"
              "\n# the customer's page\npage 2 CUST\nfield 1 24 1\npage 3 ORDR\nfield 1 3 3\n",
       1},
      {"the last page, at the end", 3, 128, 255,
       head + "field 1 5 20\nfield 2 6 20\nfield 4 8 20\n"
              "\n# the customer's page\npage 2 CUST\npage 3 ORDR\nfield 1 3 3\nfield 2 128 255\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto added = AddFieldToSchema(kSchema, c.slot, c.row, c.col);
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->text, c.text);
    EXPECT_EQ(added->field, c.field);
    // The Instructor reads the new field where it was put.
    const auto schema = vli::ParseSchema(added->text);
    ASSERT_TRUE(schema) << schema.error();
    // Slots and field numbers count from 1, the arrays from 0. Slot 3 with field 2 is read from
    // pages[2] at index 1.
    const auto& page = *schema->pages[c.slot - 1u];
    EXPECT_TRUE(page.field_given[c.field - 1u]);
    EXPECT_EQ(page.field_row[c.field - 1u], c.row);
    EXPECT_EQ(page.field_column[c.field - 1u], c.col);
  }
}

TEST(SchemaField, TheDemosCustomerPageGetsItsEighthFieldBeforeTheNextPagesComment) {
  const std::string demo = test::HostFileText(test::kDemoSources / "DEMO.SCH");
  const auto added = AddFieldToSchema(demo, 2, 17, 17);
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(added->field, 8);
  // The spelling must match DEMO.SCH byte for byte, spacing and comment included, because the end
  // of this line is where the new one is expected.
  const std::string after = "field   7 15 17     # terms\n";
  const size_t at = demo.find(after) + after.size();
  EXPECT_EQ(added->text, demo.substr(0, at) + "field 8 17 17\n" + demo.substr(at));
}

TEST(SchemaField, LineEndsFollowTheFile) {
  // The new line ends in CR LF like its neighbours and goes before the closing comment, which
  // belongs to no field.
  const auto crlf = AddFieldToSchema("title 1 76\r\npage 1 A\r\n# end\r\n", 1, 2, 3);
  ASSERT_TRUE(crlf);
  EXPECT_EQ(crlf->text, "title 1 76\r\npage 1 A\r\nfield 1 2 3\r\n# end\r\n");
  // The last line has no end of its own. A newline is put in front of the new line, and the file
  // still finishes without one.
  const auto unended = AddFieldToSchema("title 1 76\npage 1 A", 1, 2, 3);
  ASSERT_TRUE(unended);
  EXPECT_EQ(unended->text, "title 1 76\npage 1 A\nfield 1 2 3");
  // A lone CR at the end of the file counts as the first half of a CR LF: only the LF is added to
  // it, not a second CR.
  const auto unended_crlf = AddFieldToSchema("title 1 76\r\npage 1 A\r", 1, 2, 3);
  ASSERT_TRUE(unended_crlf);
  EXPECT_EQ(unended_crlf->text, "title 1 76\r\npage 1 A\r\nfield 1 2 3");
  for (const auto* result : {&crlf, &unended, &unended_crlf}) {
    EXPECT_TRUE(vli::ParseSchema((*result)->text));
  }
}

TEST(SchemaField, RefusedWithTheReason) {
  // Twenty-one fields, all in row 2 at different columns. Row 3, column 1 is therefore free, and
  // only the full page can be the reason for the refusal.
  std::string full = "title 1 76\npage 1 FULL\n";
  for (int n = 1; n <= 21; ++n)
    full += "field " + std::to_string(n) + " 2 " + std::to_string(n) + "\n";
  struct Case {
    std::string_view text;
    uint8_t slot;
    int row;
    int col;
    std::string reason;
  };
  // Each case breaks one rule. Row 129 and column 0 lie just outside the range whose upper corner,
  // row 128 and column 255, is accepted above. Without a title statement the parser's own reason
  // is passed on behind "the schema is refused: ".
  const Case cases[] = {
      {full, 1, 3, 1, "page FULL has all 21 fields already"},
      {kSchema, 4, 3, 1, "page slot 4 holds no page"},
      {kSchema, 0, 3, 1, "page slot 0 holds no page"},
      {kSchema, 1, 6, 20, "field 2 of page MENU is at row 6, column 20 already"},
      {kSchema, 1, 129, 1,
       "a field's place is stored as row 1 to 128 and column 1 to 255; row 129, "
       "column 1 cannot be"},
      {kSchema, 1, 5, 0,
       "a field's place is stored as row 1 to 128 and column 1 to 255; row 5, "
       "column 0 cannot be"},
      {"page 1 A\n", 1, 2, 2,
       "the schema is refused: no title statement gives the place of the page title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto added = AddFieldToSchema(c.text, c.slot, c.row, c.col);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), c.reason);
  }
}

TEST(SchemaField, TheFileIsReplacedWholeAndKeepsItsBits) {
  test::TempFolder folder("schema-field");
  const std::string path = folder / "DEMO.SCH";
  {
    // The inner scope closes the stream, so the bytes are on disk before the file is read back.
    std::ofstream out(path, std::ios::binary);
    out << kSchema;
  }
  // A mode other than the usual default for new files, so that a replacement that did not copy the
  // bits would be noticed.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const auto added = AddFieldToSchemaFile(path, 2, 12, 30);
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(*added, 1);
  const auto schema = vli::LoadSchemaFile(path);
  ASSERT_TRUE(schema) << schema.error();
  EXPECT_EQ(schema->pages[1]->field_row[0], 12);
  EXPECT_EQ(schema->pages[1]->field_column[0], 30);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A refusal leaves the file as it was; nothing else is left in the folder.
  const std::string before = test::HostFileText(path);
  // The first call already put field 1 at row 12, column 30, so the same request now meets a taken
  // place.
  const auto again = AddFieldToSchemaFile(path, 2, 12, 30);
  ASSERT_FALSE(again);
  EXPECT_EQ(test::HostFileText(path), before);
  // One entry means that neither the successful replacement nor the refusal left a working file
  // beside the schema.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(AddFieldToSchemaFile(folder / "NONE.SCH", 1, 2, 2));
}

TEST(SchemaField, ABrokenSchemaFileIsNamedWithTheLineAtFault) {
  test::TempFolder folder("schema-field");
  const std::string path = folder / "BAD.SCH";
  const std::string text = "title 1 76\npage 2 MAIN\nfield 22 5 20\n";
  std::ofstream(path, std::ios::binary) << text;
  const auto added = AddFieldToSchemaFile(path, 2, 12, 30);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().rfind("BAD.SCH:3: the field number must be", 0), 0u) << added.error();
  EXPECT_EQ(test::HostFileText(path), text);
}

}  // namespace
}  // namespace vantorel::live
