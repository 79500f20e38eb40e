// The Instructor's popups drawn on a machine of their own over a screen
// image: the help window as the help editor shows the same record, the
// message boxes as the utility's own, the field marks, and the image
// around each left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helpedit/help_text_editor.hpp"
#include "popup/field_marks.hpp"
#include "popup/help_popup.hpp"
#include "popup/message_popup.hpp"
#include "popup/pc_image.hpp"
#include "records/config_record.hpp"
#include "records/help_text_record.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"
#include "shell/message_box.hpp"
#include "support/demo_files.hpp"
#include "support/golden_screen.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "vlfile/help_source.hpp"

namespace vantorel::popup {
namespace {

namespace records = vantorel::records;
using test::PagesFixture;

// A profile like the default one with `rows` rows.
vpc::MachineProfile VgaWithRows(int rows) {
  vpc::MachineProfile profile = vpc::StandardProfiles().front();
  profile.rows = static_cast<uint8_t>(rows);
  return profile;
}

PcImage ImageOf(std::vector<uint8_t> cells, int rows, int columns) {
  PcImage image;
  image.rows = rows;
  image.columns = columns;
  image.cells = std::move(cells);
  image.cursor_row = 3;
  image.cursor_column = 7;
  return image;
}

PcImage DemoPage(const std::string& title) {
  return ImageOf(test::DemoImage(title), 25, 80);
}

vpc::ScreenShot ShotOf(const PcImage& image) {
  vpc::ScreenShot shot;
  shot.rows = image.rows;
  shot.columns = image.columns;
  shot.cells = image.cells;
  shot.cursor.row = static_cast<uint8_t>(image.cursor_row - 1);
  shot.cursor.column = static_cast<uint8_t>(image.cursor_column - 1);
  shot.cursor.visible = image.cursor_visible;
  return shot;
}

// Every demo help text by its source's name (CUST.H01).
std::map<std::string, records::HelpTextRecord> DemoHelpRecords() {
  std::map<std::string, records::HelpTextRecord> found;
  for (const auto& entry : std::filesystem::directory_iterator(test::kDemoSources / "help")) {
    const std::string source = entry.path().filename().string();
    const std::optional<std::string> text = vlfile::ReadWholeFile(entry.path().string());
    if (!text) throw std::runtime_error("cannot read " + source);
    found[source.substr(0, source.find(".help"))] = vlfile::ParseHelpSource(*text, source);
  }
  return found;
}

// The cells of `image` outside the rectangle, row after row.
std::vector<uint8_t> CellsOutside(const PcImage& image, int top, int left, int height, int width) {
  std::vector<uint8_t> cells;
  for (int row = 1; row <= image.rows; ++row) {
    for (int col = 1; col <= image.columns; ++col) {
      if (row >= top && row < top + height && col >= left && col < left + width) continue;
      cells.push_back(image.CharAt(row, col));
      cells.push_back(image.AttrAt(row, col));
    }
  }
  return cells;
}

// The screen the help editor shows for `record` over `cells`, while it
// waits for its first key, on a headless machine of `rows` rows.
std::vector<uint8_t> EditorsScreen(const std::vector<uint8_t>& cells, int rows,
                                   records::HelpTextRecord record) {
  PagesFixture f(VgaWithRows(rows));
  f.services().keyboard_unit.Start();
  f.services().windows.InitWindows(vlu::kCharsOnly, false);
  const auto screen =
      f.pc.pc().memory().Raw(f.pc.pc().video().ScreenLinear(), static_cast<uint32_t>(cells.size()));
  std::copy(cells.begin(), cells.end(), screen.begin());
  f.pc.ShootBeforeEachKey();
  f.pc.Type(test::Paced("Alt-X y"));
  vlu::EditHelpText(f.services(), f.help_editor(), record);
  return f.pc.ShotsBeforeKeys().at(0).cells;
}

records::HelpTextRecord HelpAt(int row, int column) {
  records::HelpTextRecord record = DemoHelpRecords().at("CUST.H01");
  record.WindowRow = static_cast<uint8_t>(row);
  record.WindowColumn = static_cast<uint8_t>(column);
  return record;
}

TEST(DrawHelpWindow, IsWhatTheHelpEditorShowsForEveryDemoHelpText) {
  const PcImage page = DemoPage("CUST");
  for (const auto& [name, record] : DemoHelpRecords()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DrawHelpWindow(page, record).cells, EditorsScreen(page.cells, 25, record));
  }
}

TEST(DrawHelpWindow, StoredPlacesAreMovedOnToTheImageAsTheEditorMovesThem) {
  struct Case {
    int rows, row, column;
  };
  // The last row and column a 12 x 62 window can start at is rows - 11 and 19.
  for (const Case c : {Case{25, 14, 19}, Case{25, 20, 40}, Case{25, 200, 250}, Case{25, 0, 0},
                       Case{30, 20, 5}, Case{43, 30, 1}, Case{24, 14, 10}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, window at " << c.row << ", " << c.column);
    const PcImage image = ImageOf(PagesFixture::Image(4, c.rows, 80), c.rows, 80);
    const records::HelpTextRecord record = HelpAt(c.row, c.column);
    const PcImage drawn = DrawHelpWindow(image, record);
    EXPECT_EQ(drawn.cells, EditorsScreen(image.cells, c.rows, record));
    const int top = std::clamp(c.row, 1, c.rows - 11);
    const int left = std::clamp(c.column, 1, 19);
    EXPECT_EQ(drawn.CharAt(top, left), 0xD5);  // the frame's top-left corner
    EXPECT_EQ(CellsOutside(drawn, top, left, 12, 62), CellsOutside(image, top, left, 12, 62));
    EXPECT_EQ(drawn.cursor_row, image.cursor_row);
    EXPECT_EQ(drawn.cursor_column, image.cursor_column);
  }
}

TEST(DrawHelpWindow, AnImageWiderThanTheScreenKeepsItsCellsPastColumn80) {
  const int columns = 100;
  const PcImage image = ImageOf(PagesFixture::Image(2, 25, columns), 25, columns);
  const PcImage drawn = DrawHelpWindow(image, HelpAt(3, 30));
  // The window stops at column 80, where the PC's screen ends.
  EXPECT_EQ(drawn.CharAt(3, 19), 0xD5);
  EXPECT_EQ(CellsOutside(drawn, 3, 19, 12, 62), CellsOutside(image, 3, 19, 12, 62));
}

TEST(DrawHelpWindow, OverADemoPage) {
  test::ExpectGoldenScreen(
      ShotOf(DrawHelpWindow(DemoPage("CUST"), DemoHelpRecords().at("CUST.H02"))),
      "popup_help_window");
}

// Colours that differ from the delivered ones in every byte a box uses.
records::ConfigRecord OwnColours() {
  records::ConfigRecord config = records::DeliveredConfigRecord();
  config.MessageBox.TextFore = 0x0F;
  config.MessageBox.TextBack = 0x40;
  config.MessageBox.FrameFore = 0x0A;
  config.MessageBox.FrameBack = 0x20;
  config.MessageBox.FrameStyle = 2;
  return config;
}

// The utility's message box with `text` over `image`, on a headless machine.
std::vector<uint8_t> UtilitysBox(const PcImage& image, const records::ConfigRecord& config,
                                 std::string_view text) {
  PagesFixture f;
  f.services().config = config;
  const auto screen = f.pc.pc().memory().Raw(f.pc.pc().video().ScreenLinear(),
                                             static_cast<uint32_t>(image.cells.size()));
  std::copy(image.cells.begin(), image.cells.end(), screen.begin());
  f.services().screen.cursor().SetPos(static_cast<uint8_t>(image.cursor_row),
                                      static_cast<uint8_t>(image.cursor_column));
  vlu::MessageBox& box = f.services().messages;
  box.ClearMessageLines();
  box.AddMessageLine(text);
  box.OpenMessageBox(0, 0, 1, vlu::kHiddenCursor);
  return f.pc.Shot().cells;
}

TEST(DrawMessage, EachMessageIsTheUtilitysBoxInTheConfiguredColoursAwayFromTheCursor) {
  const records::ConfigRecord config = OwnColours();
  for (const std::string_view text : {kNotAPage, kNoFieldHelp, kHelpFileDamaged}) {
    for (const int cursor_row : {3, 20}) {
      SCOPED_TRACE(testing::Message() << text << ", cursor on row " << cursor_row);
      PcImage image = DemoPage("ORDR");
      image.cursor_row = cursor_row;
      const PcImage drawn = DrawMessage(image, config, text);
      EXPECT_EQ(drawn.cells, UtilitysBox(image, config, text));

      // One line, framed, centred, and clear of the cursor's row.
      const int width = static_cast<int>(text.size()) + 2;
      const int left = 40 - width / 2;
      int top = 0;
      for (int row = 1; row <= 25 && top == 0; ++row) {
        if (drawn.AttrAt(row, left) == 0x2A && drawn.AttrAt(row + 1, left + 1) == 0x4F) top = row;
      }
      ASSERT_NE(top, 0) << "no box in the configured colours";
      EXPECT_TRUE(cursor_row < top || cursor_row > top + 2) << "the box covers the cursor's row";
      EXPECT_EQ(ShotOf(drawn).Text(top + 1, left + 1, static_cast<int>(text.size())), text);
      EXPECT_EQ(CellsOutside(drawn, top, left, 3, width), CellsOutside(image, top, left, 3, width));
      EXPECT_EQ(drawn.cursor_row, cursor_row);
    }
  }
}

TEST(DrawMessage, OverADemoPage) {
  test::ExpectGoldenScreen(
      ShotOf(DrawMessage(DemoPage("CUST"), records::DeliveredConfigRecord(), kNoFieldHelp)),
      "popup_message_box");
}

TEST(DrawFieldMarks, EachFieldOnTheImageGetsABlinkingCheckmarkInItsCellsColours) {
  const PcImage image = ImageOf(PagesFixture::Image(7, 25, 80), 25, 80);
  const std::vector<FieldPlace> fields = {{5, 20}, {25, 80}, {1, 1}, {0, 5}, {26, 5}, {5, 81}};
  const PcImage drawn = DrawFieldMarks(image, fields);
  PcImage expected = image;
  for (const FieldPlace f : {FieldPlace{5, 20}, FieldPlace{25, 80}, FieldPlace{1, 1}}) {
    expected.cells[expected.Index(f.row, f.column)] = 0xFB;
    expected.cells[expected.Index(f.row, f.column) + 1] |= 0x80;
  }
  // The places off the screen (row 0, row 26, column 81) are left out.
  EXPECT_EQ(drawn, expected);
}

TEST(DrawFieldMarks, OverADemoPage) {
  // MENU's fields with help: 1, the choice at (19, 44), and 2 at (8, 27).
  const PcImage drawn =
      DrawFieldMarks(DemoPage("MENU"), std::vector<FieldPlace>{{19, 44}, {8, 27}});
  test::ExpectGoldenScreen(ShotOf(drawn), "popup_field_marks");
}

}  // namespace
}  // namespace vantorel::popup
