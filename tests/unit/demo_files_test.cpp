// The bundled demo: its schema loads, each page's source shows its title
// where the schema says and has something at every field, and every help
// source belongs to a field of a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "instructor/schema.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/vlfile_command.hpp"

namespace vantorel::vlfile {
namespace {

namespace fs = std::filesystem;

// The build has to define this macro as the path of the demo's source folder.
const fs::path kDemo = VLU_DEMO_SOURCE_DIR;

vli::Schema DemoSchema() {
  // A failed load is thrown because ASSERT macros work only in functions that return void; the
  // exception ends the test with the loader's message.
  const base::Result<vli::Schema, std::string> result =
      vli::LoadSchemaFile((kDemo / "DEMO.SCH").string());
  if (!result) throw std::runtime_error("DEMO.SCH: " + result.error());
  return *result;
}

TEST(DemoFiles, EveryPageShowsItsTitleAndDataAtItsFields) {
  const vli::Schema schema = DemoSchema();
  EXPECT_EQ(schema.PageCount(), 4);
  EXPECT_EQ(schema.title_row, 1);
  EXPECT_EQ(schema.title_column, 76);
  for (const auto& page : schema.pages) {
    if (!page) continue;
    // A page's title is also the name of its source file, so a title changed in the schema needs
    // the file renamed as well.
    const fs::path source = kDemo / "pages" / (page->title + ".page");
    const auto text = ReadWholeFile(source.string());
    ASSERT_TRUE(text) << source;
    const PageScreen screen = ParsePageSource(*text, source.string());
    ASSERT_EQ(screen.rows, 25u);
    ASSERT_EQ(screen.cols, 80u);
    std::string title;
    for (size_t i = 0; i < 4; ++i) {
      // The schema counts rows and columns from 1 and the screen from 0. A title column of 76 thus
      // reads indexes 75 to 78.
      title += static_cast<char>(screen.Char(schema.title_row - 1u, schema.title_column - 1u + i));
    }
    EXPECT_EQ(title, page->title);

    int fields = 0;
    for (size_t j = 0; j < page->field_row.size(); ++j) {
      // A slot with row and column both 0 holds no field.
      if (page->field_row[j] == 0 && page->field_column[j] == 0) continue;
      ++fields;
      // The top bit of the row byte is not part of the row: 0x8A gives row 10, index 9. A row of 0
      // beside a column that is set wraps to a huge number, which the check below stops before the
      // screen is read.
      const size_t row = (page->field_row[j] & 0x7F) - 1u;
      const size_t col = page->field_column[j] - 1u;
      ASSERT_LT(row, 25u);
      ASSERT_LT(col, 80u);
      EXPECT_NE(screen.Char(row, col), ' ') << page->title << " field " << j + 1;
      // The first column of the same row stands for the frame, so a field must differ from it in
      // colour.
      EXPECT_NE(screen.Attribute(row, col), screen.Attribute(row, 0))
          << page->title << " field " << j + 1 << " stands apart from the frame";
    }
    EXPECT_GE(fields, 3) << page->title;
    EXPECT_LE(fields, 8) << page->title;
  }
}

TEST(DemoFiles, EveryHelpSourceIsAFieldOfAPageAndSomeFieldsHaveNone) {
  const vli::Schema schema = DemoSchema();
  std::set<std::string> fields;
  for (const auto& page : schema.pages) {
    if (!page) continue;
    for (size_t j = 0; j < page->field_row.size(); ++j) {
      if (page->field_row[j] == 0 && page->field_column[j] == 0) continue;
      // Slots count from 0 and help names from 1, always with two digits: slot 6 gives .H07 and
      // slot 9 gives .H10.
      fields.insert(page->title + ".H" + (j < 9 ? "0" : "") + std::to_string(j + 1));
    }
  }
  const std::regex name("([-A-Z0-9_]{1,4}\\.H[0-9]{2})\\.help");
  size_t helps = 0;
  for (const auto& entry : fs::directory_iterator(kDemo / "help")) {
    std::smatch m;
    // The match keeps positions inside this string, so the name needs a variable that lives as
    // long as m is used.
    const std::string file = entry.path().filename().string();
    ASSERT_TRUE(std::regex_match(file, m, name)) << file;
    EXPECT_EQ(fields.count(m[1]), 1u) << file << " is the help of no field";
    const auto text = ReadWholeFile(entry.path().string());
    ASSERT_TRUE(text);
    EXPECT_NO_THROW(ParseHelpSource(*text, file));
    ++helps;
  }
  EXPECT_GE(helps, 8u);
  // File names in a folder are unique and each was found among the fields, so a smaller count
  // means that some field has no help.
  EXPECT_LT(helps, fields.size());
}

}  // namespace
}  // namespace vantorel::vlfile
