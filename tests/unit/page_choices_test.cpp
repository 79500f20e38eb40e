// The page and field choices of help editing on the headless machine: the
// menus built from the page table, the pointer that runs to the page
// choices on the virtual clock, and the field menus' keys.
#include "helpedit/page_choices.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/bios_data_area.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"
#include "support/bios_ticks.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;
using test::StoredField;

std::vector<std::string> Items(const MenuRecord& menu) {
  std::vector<std::string> items;
  for (int i = 1; i <= menu.ItemCount; ++i) items.push_back(menu.Item(i).Str());
  return items;
}

struct PageSetup {
  int slot;
  const char* title;
  std::vector<StoredField> fields;
};

void SetPage(PagesFixture& f, const PageSetup& page) {
  vantorel::records::PageEntry entry;
  entry.PageTitle.Assign(page.title);
  for (const StoredField& field : page.fields) {
    entry.FieldRow[static_cast<size_t>(field.number - 1)] = field.row;
    entry.FieldColumn[static_cast<size_t>(field.number - 1)] = field.col;
  }
  f.record().SetPage(page.slot, entry);
}

struct FieldMenuSeen {
  int slot;
  uint8_t left;
  std::vector<std::string> items;
};

TEST(BuildPageChoices, ItemsLettersAndPlacesComeFromThePageTable) {
  struct Case {
    const char* name;
    const char* prefix;
    std::vector<PageSetup> pages;
    std::vector<std::string> page_items;
    std::array<uint8_t, 9> letters;
    std::vector<FieldMenuSeen> field_menus;
  };
  const std::vector<Case> cases = {
      {"pages in entries 1, 2 and 3",
       "AB",
       {{1, "MAIN", {{1, 5, 20}}}, {2, "CUST", {{1, 6, 10}}}, {3, "ORDR", {{1, 7, 10}}}},
       {"A: MAIN       ", "B: CUST       ", "C: ORDR       "},
       {1, 2, 3, 0, 0, 0, 0, 0, 0},
       {{1, 1, {"A:ABMAIN.H01"}}, {2, 4, {"A:ABCUST.H01"}}, {3, 7, {"A:ABORDR.H01"}}}},
      {"fields 1, 2 and 5 are A, B and C with their own numbers",
       "AB",
       {{1, "MAIN", {{1, 5, 20}, {2, 6, 20}, {5, 9, 20}}}},
       {"A: MAIN       "},
       {1, 0, 0, 0, 0, 0, 0, 0, 0},
       {{1, 1, {"A:ABMAIN.H01", "B:ABMAIN.H02", "C:ABMAIN.H05"}}}},
      {"an empty prefix, first field 7",
       "",
       {{2, "ABCD", {{7, 3, 3}}}},
       {"A: ABCD       "},
       {0, 1, 0, 0, 0, 0, 0, 0, 0},
       {{2, 1, {"A:ABCD.H07"}}}},
      {"a row or a column alone makes a field, the flag bit too",
       "AB",
       {{1, "MAIN", {{3, 0, 9}, {4, 0x80, 0}, {6, 0, 0}, {21, 25, 80}}}},
       {"A: MAIN       "},
       {1, 0, 0, 0, 0, 0, 0, 0, 0},
       {{1, 1, {"A:ABMAIN.H03", "B:ABMAIN.H04", "C:ABMAIN.H21"}}}},
      {"pages in entries 4 and 9, the second at column 4",
       "XY",
       {{4, "CUST", {{2, 7, 30}}}, {9, "STOK", {{1, 1, 1}}}},
       {"A: CUST       ", "B: STOK       "},
       {0, 0, 0, 1, 0, 0, 0, 0, 2},
       {{4, 1, {"A:XYCUST.H02"}}, {9, 4, {"A:XYSTOK.H01"}}}},
      {"a page with a title but no field",
       "AB",
       {{1, "MAIN", {{1, 5, 20}}}, {3, "NONE", {}}},
       {"A: MAIN       ", "B: NONE       "},
       {1, 0, 2, 0, 0, 0, 0, 0, 0},
       {{1, 1, {"A:ABMAIN.H01"}}, {3, 4, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture f;
    f.record().FilePrefix.Assign(c.prefix);
    for (const PageSetup& p : c.pages) SetPage(f, p);
    PageChoices choices(f.services(), f.pages(), f.help_editor());
    choices.BuildPageChoices();

    const MenuRecord& pages = choices.PageMenus[PageChoices::kPageChoicesMenu];
    EXPECT_EQ(Items(pages), c.page_items);
    EXPECT_EQ(choices.PageLetterNumber, c.letters);
    EXPECT_EQ(pages.HotKeys.Str(), std::string("ABCDEFGHI").substr(0, c.page_items.size()));
    for (const FieldMenuSeen& seen : c.field_menus) {
      SCOPED_TRACE(seen.slot);
      const MenuRecord& menu = choices.PageMenus[static_cast<size_t>(seen.slot)];
      EXPECT_EQ(Items(menu), seen.items);
      EXPECT_EQ(menu.Left, seen.left);
      EXPECT_EQ(menu.Top, 2);
      EXPECT_EQ(menu.HotKeys.Str(), std::string("ABCDEFGHI").substr(0, seen.items.size()));
    }
  }
}

TEST(BuildPageChoices, MenuSettings) {
  PagesFixture f;
  f.SetPage(2, "MAIN", {{1, 5, 20}});
  PageChoices choices(f.services(), f.pages(), f.help_editor());
  choices.BuildPageChoices();

  struct Expected {
    const char* name;
    const MenuRecord& menu;
    uint8_t left, top, text_fore, text_back, frame_fore, frame_back;
    const char* title;
    const char* footer;
    KeySet exit_keys;
    bool side_keys_exit;
    int16_t width;
  };
  const Expected expected[] = {
      {"page choices", choices.PageMenus[0], 33, 7, 0, 2, 0, 6, " PAGE CHOICES ", " Esc = HELP ",
       MakeKeySet({27}), false, 14},
      {"field menu", choices.PageMenus[2], 1, 2, 8, 6, 0, 6, " MAIN ", " Esc = PAGE ",
       MakeKeySet({27, 59}), true, 12},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.menu.Left, e.left);
    EXPECT_EQ(e.menu.Top, e.top);
    EXPECT_EQ(e.menu.ItemCount, 1);
    EXPECT_EQ(e.menu.TextFore, e.text_fore);
    EXPECT_EQ(e.menu.TextBack, e.text_back);
    EXPECT_EQ(e.menu.FrameFore, e.frame_fore);
    EXPECT_EQ(e.menu.FrameBack, e.frame_back);
    EXPECT_EQ(e.menu.Title.Str(), e.title);
    EXPECT_EQ(e.menu.Footer.Str(), e.footer);
    EXPECT_EQ(e.menu.ExitKeys, e.exit_keys);
    EXPECT_EQ(e.menu.SideKeysExit, e.side_keys_exit);
    EXPECT_TRUE(e.menu.CloseOnExit);
    EXPECT_FALSE(e.menu.IsOpen);
    EXPECT_EQ(e.menu.Width, e.width);
    EXPECT_EQ(e.menu.Selected, 1);
  }
  // A slot without a title has no field menu.
  EXPECT_EQ(choices.PageMenus[1].ItemCount, 0);
  EXPECT_TRUE(choices.PageMenus[1].Title.Empty());
}

// The page choices' services with the window stack started, as the EDIT
// command has them after the title screen.
struct ChoicesFixture : PagesFixture {
  ChoicesFixture() {
    services().keyboard_unit.Start();
    services().windows.StartWindows();
  }
};

// The page pointer as the screen shows it each time the program reads the
// BIOS tick count: the cell a step wrote since the read before (a step
// writes the blank it leaves behind and then its glyph), what that cell
// shows, and whether the step before it is blank again in the screen's
// colours. The menu's drawing writes more cells than a step and ends the
// watch.
struct PointerOnScreen {
  struct Step {
    uint8_t row, column;
    uint32_t tick;
    uint8_t shown, attr;
    bool cursor_visible;
    bool previous_blanked;
  };

  // Starts watching `f`'s screen, as it is now, for the steps.
  static std::shared_ptr<PointerOnScreen> Watch(PagesFixture& f) {
    auto seen = std::make_shared<PointerOnScreen>();
    seen->before = f.pc.Shot();
    vpc::Memory& memory = f.pc.pc().memory();
    const uint32_t screen = f.pc.pc().video().ScreenLinear();
    const auto cells = static_cast<uint32_t>(seen->before.rows * seen->before.columns);
    memory.AddWatch(screen, screen + 2 * cells - 1, [seen, screen](uint32_t at, bool write) {
      const uint32_t cell = (at - screen) / 2;
      if (write && (seen->written.empty() || seen->written.back() != cell)) {
        seen->written.push_back(cell);
      }
    });
    // The watch is called before the read, so the count is taken as it stands
    // (without a read of its own, which the watch would see again).
    memory.AddWatch(vpc::bda::kTickCount, vpc::bda::kTickCount,
                    [seen, &pc = f.pc](uint32_t, bool write) {
                      if (!write) seen->TickRead(pc);
                    });
    return seen;
  }

  void TickRead(vpc::HeadlessPc& pc) {
    if (ended || written.empty()) return;
    if (written.size() > 2) {
      ended = true;
      return;
    }
    const auto row = static_cast<uint8_t>(written.back() / before.columns + 1);
    const auto column = static_cast<uint8_t>(written.back() % before.columns + 1);
    written.clear();
    const vpc::ScreenShot now = pc.Shot();
    // The blank after the last step, before the menu is drawn.
    if (now.CharAt(row, column) == ' ') return;
    bool previous_blanked = true;
    if (!steps.empty()) {
      const Step& last = steps.back();
      if (last.row != row || last.column != column) {
        previous_blanked =
            now.CharAt(last.row, last.column) == ' ' &&
            now.AttrAt(last.row, last.column) == before.AttrAt(last.row, last.column);
      }
    }
    const auto ticks = pc.pc().memory().Raw(vpc::bda::kTickCount, 3);
    const uint32_t tick = ticks[0] | (ticks[1] << 8) | (ticks[2] << 16);
    steps.push_back({row, column, tick, now.CharAt(row, column), now.AttrAt(row, column),
                     now.cursor.visible, previous_blanked});
  }

  vpc::ScreenShot before;
  std::vector<uint32_t> written;
  std::vector<Step> steps;
  bool ended = false;
};

TEST(ChoosePage, PointerRunsDownAndAcrossOneTickAStepLeavingBlanksInTheScreensColours) {
  ChoicesFixture f;
  f.SetPage(1, "MAIN", {{1, 5, 20}});
  f.SetPage(4, "CUST", {{1, 5, 20}});
  PageChoices choices(f.services(), f.pages(), f.help_editor());
  choices.BuildPageChoices();
  const std::shared_ptr<PointerOnScreen> pointer = PointerOnScreen::Watch(f);
  const vpc::ScreenShot& before = pointer->before;
  const std::vector<PointerOnScreen::Step>& steps = pointer->steps;
  f.pc.Type("~3000 B");
  uint8_t page = 0;
  bool finished = true;
  const uint32_t start = test::BiosTicks(f.pc.pc());

  choices.ChoosePage(page, finished);

  EXPECT_EQ(page, 4);
  EXPECT_FALSE(finished);
  // Down the diagonal to row 7, then along row 7 from column 7 while the
  // column is left of the menu's column 33 + 7.
  std::vector<std::pair<int, int>> places;
  for (int n = 1; n <= 7; ++n) places.emplace_back(n, n);
  for (int col = 7; col < 40; col += 2) places.emplace_back(7, col);
  ASSERT_EQ(steps.size(), places.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const PointerOnScreen::Step& s = steps[i];
    EXPECT_EQ(std::make_pair(int{s.row}, int{s.column}), places[i]);
    EXPECT_EQ(s.tick, start + i);
    EXPECT_EQ(s.shown, s.row == 7 && i >= 7 ? '_' : '\\');
    EXPECT_EQ(s.attr, before.AttrAt(s.row, s.column));
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_TRUE(s.previous_blanked);
  }
  // The menu closed on the choice: the screen as it was but for the blank
  // trail, every attribute kept; the cursor shown.
  vpc::ScreenShot expected = before;
  for (const auto& [row, col] : places) {
    expected.cells[static_cast<size_t>(((row - 1) * 80 + col - 1) * 2)] = ' ';
  }
  EXPECT_EQ(f.pc.Shot().cells, expected.cells);
  EXPECT_TRUE(f.pc.Cursor().visible);
}

TEST(ChoosePage, ChoiceEscAndTheFinishedQuestion) {
  struct Case {
    const char* keys;
    uint8_t page;
    bool finished;
    int questions;
  };
  // The page starts at 6, where no page is.
  const Case cases[] = {
      {"A", 1, false, 0},
      {"b", 4, false, 0},
      {"Down Enter", 4, false, 0},
      {"Esc ~500 Y", 6, true, 1},
      {"Esc ~500 n ~500 B", 4, false, 1},
      {"Esc ~500 N ~500 Esc ~500 y", 6, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ChoicesFixture f;
    f.SetPage(1, "MAIN", {{1, 5, 20}});
    f.SetPage(4, "CUST", {{1, 5, 20}});
    PageChoices choices(f.services(), f.pages(), f.help_editor());
    choices.BuildPageChoices();
    f.pc.ShootBeforeEachKey();
    f.pc.Type(std::string("~2000 ") + c.keys);
    uint8_t page = 6;
    bool finished = !c.finished;

    choices.ChoosePage(page, finished);

    EXPECT_EQ(page, c.page);
    EXPECT_EQ(finished, c.finished);
    int questions = 0;
    for (const vpc::ScreenShot& shot : f.pc.ShotsBeforeKeys()) {
      questions += test::Shows(shot, "Use arrow keys to highlight the selection.") &&
                   test::Shows(shot, "Press ENTER to activate selection.") &&
                   test::Shows(shot, "Are you finished with session, Y/N? ");
    }
    EXPECT_EQ(questions, c.questions);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
    EXPECT_EQ(f.services().windows.WindowCount(), 0);
  }
}

TEST(ChoosePage, WithoutPagesReportsAndIsFinishedAtOnce) {
  ChoicesFixture f;
  PageChoices choices(f.services(), f.pages(), f.help_editor());
  choices.BuildPageChoices();
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~500 Space");
  uint8_t page = 3;
  bool finished = false;

  choices.ChoosePage(page, finished);

  EXPECT_TRUE(finished);
  EXPECT_EQ(page, 3);
  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_TRUE(test::Shows(f.pc.ShotsBeforeKeys()[0], "No schema pages identified."));
  EXPECT_FALSE(test::Shows(f.pc.ShotsBeforeKeys()[0], "PAGE CHOICES"));
}

TEST(ChooseHelpFile, SideKeysStepRoundThePagesWithATitleAndALetterChooses) {
  struct Case {
    const char* keys;
    uint8_t start;
    uint8_t page;
    uint8_t key;
    std::string name;
    std::vector<uint8_t> menus_at;  // the left column of the field menu before each key
  };
  // Pages in entries 1, 4 and 6; the menus at columns 1, 4 and 7.
  const Case cases[] = {
      {"A", 1, 1, 'A', "ABMAIN.H01", {1}},
      {"Right B", 1, 4, 'B', "ABCUST.H03", {1, 4}},
      {"Right Right Right a", 1, 1, 'A', "ABMAIN.H01", {1, 4, 7, 1}},
      {"Left A", 1, 6, 'A', "ABORDR.H09", {1, 7}},
      {"Left Left Left Left A", 4, 1, 'A', "ABMAIN.H01", {4, 1, 7, 4, 1}},
      // F1 shows the same menu again, with the item last highlighted.
      {"Down F1 Enter", 4, 4, 'B', "ABCUST.H03", {4, 4, 4}},
      // Other extended keys ring inside the menu and change nothing.
      {"F2 PgDn Enter", 6, 6, 'A', "ABORDR.H09", {7, 7, 7}},
      // Esc goes back to the page choices (no field menu): a page chosen
      // there shows its field menu; being finished there ends with Esc.
      {"Esc ~2000 B A", 1, 4, 'A', "ABCUST.H01", {1, 0, 4}},
      {"Esc ~2000 Esc ~500 Y", 4, 4, 27, "", {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ChoicesFixture f;
    f.SetPage(1, "MAIN", {{1, 5, 20}});
    f.SetPage(4, "CUST", {{1, 5, 20}, {3, 6, 20}});
    f.SetPage(6, "ORDR", {{9, 5, 20}});
    PageChoices choices(f.services(), f.pages(), f.help_editor());
    choices.BuildPageChoices();
    f.pc.ShootBeforeEachKey();
    f.pc.Type(c.keys);
    uint8_t page = c.start;
    uint8_t key = 0;

    const std::string name = choices.ChooseHelpFile(page, key);

    EXPECT_EQ(name, c.name);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(key, c.key);
    std::vector<uint8_t> menus_at;
    for (const vpc::ScreenShot& shot : f.pc.ShotsBeforeKeys()) {
      uint8_t at = 0;
      for (uint8_t col = 1; col <= 7; ++col) {
        if (shot.CharAt(2, col) == 0xD5) {
          at = col;
          break;
        }
      }
      menus_at.push_back(at);
    }
    EXPECT_EQ(menus_at, c.menus_at);
    EXPECT_EQ(f.services().windows.WindowCount(), 0);
  }
}

}  // namespace
}  // namespace vantorel::vlu
