// The demo application's recorded pages through the page viewer's parts, on
// the headless machine with the Instructor resident in the same process:
// the utility starts as usual, and a stand-in for the PAGE command steps
// through the pages, reads the title back from the screen, looks up fields
// and shows the field hints.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/field_hints.hpp"
#include "pages/page_lookup.hpp"
#include "pages/page_state.hpp"
#include "pages/page_stepping.hpp"
#include "pages/screen_title.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/page_screen_file.hpp"
#include "screen/screen.hpp"
#include "shell/services.hpp"
#include "startup/command_table.hpp"
#include "startup/utility.hpp"
#include "support/demo_files.hpp"
#include "support/dos_fixture.hpp"
#include "support/instructor_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/temp_folder.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

void WriteScreenFile(const test::TempFolder& folder, const std::string& title,
                     const std::vector<uint8_t>& image) {
  const std::vector<uint8_t> bytes = vantorel::records::PageScreenFileBytes(image, 3);
  test::WriteHostFile(folder / ("BC" + title + ".SCR"), std::string(bytes.begin(), bytes.end()));
}

struct Shown {
  bool result = false;
  uint8_t page = 0;
  std::vector<uint8_t> cells;
  int cursor_row = 0;  // 1-based
  int cursor_col = 0;
};

TEST(PageScreenFlow, TheDemoPagesAreShownInTurnAndTheirTitlesAndFieldsFound) {
  test::TempFolder disk("vlu-demo-disk");
  test::TempFolder ram("vlu-demo-ram");
  const std::vector<std::string> titles = {"MENU", "CUST", "ORDR", "STOK"};
  std::map<std::string, std::vector<uint8_t>> images;
  for (const std::string& title : titles) {
    images[title] = test::DemoImage(title);
    WriteScreenFile(disk, title, images[title]);
  }
  // A copy of the stock page on the RAM drive, with its first cell changed,
  // is the one shown.
  std::vector<uint8_t> ram_stock = images["STOK"];
  ram_stock[0] = 'R';
  WriteScreenFile(ram, "STOK", ram_stock);

  vpc::HeadlessPc pc;
  test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path(), "RAMDRIVE");
  test::InstallInstructor(pc.pc(), test::DemoSchema());
  // A key ends the title screen; the hints are shown on the stock page and
  // left with a key.
  pc.Type("~200 Enter ~3000 Space");
  pc.ShootBeforeEachKey();

  std::vector<Shown> shown;
  std::string screen_title;
  uint8_t found_page = 0;
  bool found = false;
  std::string help_name;
  uint8_t next_row = 0;
  uint8_t next_col = 0;
  auto show = [&](Services& s, PageState& pages, bool forward) {
    Shown step;
    step.result = forward ? ShowNextPage(s, pages) : ShowPreviousPage(s, pages);
    step.page = pages.CurrentPage;
    step.cells = pc.Shot().cells;
    step.cursor_row = pc.Cursor().row + 1;
    step.cursor_col = pc.Cursor().column + 1;
    shown.push_back(step);
  };
  CommandTable commands;
  commands["PAGE"] = [&](const CommandContext& run) {
    return std::make_unique<test::ProbeCommand>([&, &s = run.services, &pages = run.pages] {
      const vantorel::records::CommRecord& record = s.instructor.CommRecord;
      pages.CurrentPage = 9;
      show(s, pages, true);  // the first page: the menu, slot 1
      ReadScreenTitle(s.screen, record, pages);
      screen_title = pages.ScreenTitle.Str();
      found = FindPageByTitle(record, pages, found_page);
      help_name = HelpNameAtCursor(record, pages, static_cast<uint8_t>(shown.back().cursor_row),
                                   static_cast<uint8_t>(shown.back().cursor_col));
      NextField(record, pages, next_row, next_col);
      for (int i = 0; i < 4; ++i) show(s, pages, true);  // CUST, ORDR, STOK, MENU again
      show(s, pages, false);                             // back to STOK
      ShowFieldHints(s, pages);
    });
  };
  Utility utility(pc.runtime(), std::move(commands));

  EXPECT_EQ(test::RunUtility(utility, {"PAGE"}), 0);

  ASSERT_EQ(shown.size(), 6u);
  const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> expected = {
      {1, images["MENU"]}, {2, images["CUST"]}, {3, images["ORDR"]},
      {4, ram_stock},      {1, images["MENU"]}, {4, ram_stock}};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shown[i].result);
    EXPECT_EQ(shown[i].page, expected[i].first);
    EXPECT_TRUE(shown[i].cells == expected[i].second);
  }
  // The cursor on each page's first field: the menu's choice, the
  // customer's account number.
  EXPECT_EQ(shown[0].cursor_row, 19);
  EXPECT_EQ(shown[0].cursor_col, 44);
  EXPECT_EQ(shown[1].cursor_row, 4);
  EXPECT_EQ(shown[1].cursor_col, 17);
  EXPECT_EQ(screen_title, "MENU");
  EXPECT_TRUE(found);
  EXPECT_EQ(found_page, 1);
  EXPECT_EQ(help_name, "BCMENU.H01");
  EXPECT_EQ(next_row, 8);
  EXPECT_EQ(next_col, 27);

  // The hints on the stock page: its fields marked, its title blinking. The
  // box, when it is shown, covers the field at row 11, column 57.
  ASSERT_EQ(pc.ShotsBeforeKeys().size(), 2u);
  const vpc::ScreenShot& hints = pc.ShotsBeforeKeys().back();
  EXPECT_EQ(hints.Text(1, 76, 4), "STOK");
  for (int col = 76; col <= 79; ++col) EXPECT_NE(hints.AttrAt(1, col) & 0x80, 0) << col;
  for (const auto& [row, col] : {std::pair{4, 17}, {4, 57}, {6, 17}, {11, 17}, {12, 17}}) {
    EXPECT_EQ(hints.CharAt(row, col), kCheckmark) << row << "," << col;
    EXPECT_NE(hints.AttrAt(row, col) & 0x80, 0) << row << "," << col;
  }
  int checkmarks = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) checkmarks += hints.CharAt(row, col) == kCheckmark;
  }
  EXPECT_GE(checkmarks, 5);
  EXPECT_LE(checkmarks, 6);
  EXPECT_TRUE(pc.clock().ScriptDone());
}

}  // namespace
}  // namespace vantorel::vlu
