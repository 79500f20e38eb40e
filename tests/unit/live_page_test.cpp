// Knowing the hosted screen's page by its title, as the utility reads a
// title, and the field the cursor is on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "instructor/instructor_core.hpp"
#include "instructor/schema.hpp"
#include "live/field_at_cursor.hpp"
#include "live/page_recognition.hpp"
#include "support/demo_files.hpp"

namespace vantorel::live {
namespace {

vantorel::records::CommRecord RecordOf(std::string_view schema_text) {
  const auto schema = vli::ParseSchema(schema_text);
  if (!schema) throw std::runtime_error(schema.error());
  return vli::BuildCommRecord(*schema, true, vpc::FarPtr{});
}

// A blank 25 x 80 image with `text` written at `row`, `col` (from 1) on.
std::vector<uint8_t> ImageWith(int row, int col, std::string_view text, int rows = 25,
                               int cols = 80) {
  std::vector<uint8_t> image(static_cast<size_t>(rows * cols * 2));
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  size_t at = static_cast<size_t>(((row - 1) * cols + col - 1) * 2);
  // What would run past the last cell is left out.
  for (size_t i = 0; i < text.size() && at < image.size(); ++i, at += 2) {
    image[at] = static_cast<uint8_t>(text[i]);
  }
  return image;
}

constexpr std::string_view kPages =
    "title 1 76\n"
    "page 1 MAIN\n"
    "page 2 CU-1\n"
    "page 4 AB\n"
    "page 6 MAIN\n";

TEST(LivePage, TheTitleAtTheSchemasPlaceNamesTheLowestSlotWithIt) {
  const auto record = RecordOf(kPages);
  struct Case {
    std::string on_screen;
    std::optional<uint8_t> slot;
  };
  const Case cases[] = {
      {"MAIN", 1},  // slot 6 has it too: the lowest wins
      {"main", 1},  // a to z read as capitals
      {"CU-1", 2},
      {"cu*1", 2},                // "*" is no title character and reads as "-"
      {"AB  ", std::nullopt},     // blanks read as "-": "AB--" is no page's, nor is "AB"
      {"MAINX", 1},               // only four cells count
      {"MAI\x82", std::nullopt},  // a code page 437 letter is no title character
      {"STOK", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_screen);
    EXPECT_EQ(RecognisePage(record, ImageWith(1, 76, c.on_screen), 25, 80), c.slot);
  }
  // Read at the schema's place and nowhere else; rows and columns from 1.
  EXPECT_EQ(RecognisePage(record, ImageWith(1, 75, "MAIN"), 25, 80), std::nullopt);
  EXPECT_EQ(RecognisePage(record, ImageWith(2, 76, "MAIN"), 25, 80), std::nullopt);
}

TEST(LivePage, ATitleRunsOnIntoTheNextRowAsOnThePcsScreen) {
  const auto record = RecordOf("title 1 77\npage 3 WXYZ\n");
  // On a 78-column screen the four cells from column 77 are 77, 78 and the
  // next row's first two.
  std::vector<uint8_t> image = ImageWith(1, 77, "WX", 25, 78);
  image[2 * 78] = 'Y';
  image[2 * 78 + 2] = 'Z';
  EXPECT_EQ(RecognisePage(record, image, 25, 78), 3);
  // A place past the screen's last cell shows no title.
  const auto low = RecordOf("title 25 77\npage 3 ----\n");
  EXPECT_EQ(RecognisePage(low, ImageWith(25, 77, "----", 25, 79), 25, 79), std::nullopt);
  EXPECT_EQ(RecognisePage(low, ImageWith(1, 1, "", 24, 80), 24, 80), std::nullopt);
  EXPECT_EQ(RecognisePage(low, ImageWith(25, 77, "----"), 25, 80), 3);
}

TEST(LivePage, EveryDemoPageIsKnownByItsScreen) {
  const auto record = RecordOf(test::DemoSchema());
  const std::pair<const char*, uint8_t> pages[] = {
      {"MENU", 1}, {"CUST", 2}, {"ORDR", 3}, {"STOK", 4}};
  for (const auto& [title, slot] : pages) {
    SCOPED_TRACE(title);
    EXPECT_EQ(RecognisePage(record, test::DemoImage(title), 25, 80), slot);
  }
}

constexpr std::string_view kFields =
    "title 1 76\n"
    "page 2 MAIN\n"
    "field 1 5 20\n"
    "field 2 5 40\n"
    "field 3 5 60\n"
    "field 4 7 10\n"
    "field 5 133 30\n"  // row 5 with the Instructor's flag
    "field 6 5 40\n"    // the same place as field 2
    "field 9 0 1\n"     // row byte 0: on no row
    "page 3 OTHR\n"
    "field 1 5 10\n";

TEST(LiveField, TheFieldAtTheCursorOrTheNearestToItsLeftOnItsRow) {
  const auto record = RecordOf(kFields);
  struct Case {
    int row;
    int col;
    std::optional<uint8_t> field;
  };
  const Case cases[] = {
      {5, 20, 1},             // exactly on it
      {5, 40, 2},             // two fields at one place: the lower
      {5, 30, 5},             // a flagged row is read without its flag
      {5, 59, 2},             // between: the nearest to the left
      {5, 35, 5},             //
      {5, 80, 3},             // past the last
      {5, 19, std::nullopt},  // left of every field on the row
      {7, 9, std::nullopt},   //
      {7, 70, 4},             //
      {6, 40, std::nullopt},  // a row without fields: none from other rows
      {1, 40, std::nullopt},  //
      {0, 1, std::nullopt},   // row 0 is no row, and no absent field is found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(FieldAtCursor(record, 2, c.row, c.col), c.field);
  }
  // Only the page's own fields count.
  EXPECT_EQ(FieldAtCursor(record, 3, 5, 30), 1);
  EXPECT_EQ(FieldAtCursor(record, 3, 5, 9), std::nullopt);
  EXPECT_EQ(FieldAtCursor(record, 5, 5, 30), std::nullopt);
}

}  // namespace
}  // namespace vantorel::live
