// The pick menu on the headless machine: what it draws, the keys that move
// the highlight and choose, the answers, and a menu that stays open.
#include <gtest/gtest.h>

#include <string>

#include "menus/pick_menus.hpp"
#include "platform/headless/key_script.hpp"
#include "screen/frame_styles.hpp"
#include "support/menu_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::MakeMenu;
using test::MenuFixture;

// The utilities menu's colours: items 0 on 2, frame 1 on 3.
constexpr uint8_t kNormal = 0x20;
constexpr uint8_t kHighlight = 0x02;  // TextBack on TextFore
constexpr uint8_t kFrame = 0x31;

constexpr uint8_t kF2Scan = 0x3C;

// Rows 5-10, columns 10-33: four items, the widest 22 characters.
constexpr int kTop = 5, kLeft = 10, kRows = 6, kCols = 24, kWidth = 22;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string AnswerText(const MenuAnswer& a) {
  return (a.extended ? "extended " : "") + std::to_string(a.key) + " choice " +
         std::to_string(a.choice);
}

class PickMenuTest : public ::testing::Test {
 protected:
  PickMenuTest() { menu.ExitKeys.set(kF2Scan); }

  // The item rows (1-based item numbers) whose whole width is in `attr`.
  static std::vector<int> ItemsIn(const vpc::ScreenShot& shot, const MenuRecord& m, uint8_t attr) {
    std::vector<int> rows;
    for (int i = 1; i <= m.ItemCount; ++i) {
      bool all = true;
      for (int c = m.Left + 1; c <= m.Left + m.Width; ++c) all &= shot.AttrAt(m.Top + i, c) == attr;
      if (all) rows.push_back(i);
    }
    return rows;
  }

  MenuFixture f;
  MenuRecord menu =
      MakeMenu({"Page view screens", "Edit help files.", "  ----------", "RAM storage then exit."});
};

TEST_F(PickMenuTest, DrawsFrameTitleFooterAndItemsWithTheFirstItemHighlighted) {
  const vpc::ScreenShot original = f.pc.Shot();
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Esc");

  const MenuAnswer answer = f.menus.PickMenu(menu);
  EXPECT_EQ(answer, (MenuAnswer{false, 27, 3})) << AnswerText(answer);

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  const vpc::ScreenShot& shown = f.pc.ShotsBeforeKeys()[0];
  const int bottom = kTop + kRows - 1, right = kLeft + kCols - 1;
  const FrameChars& frame = kFrameTable[kDoubleTopSingleSideFrame - 1];
  EXPECT_EQ(shown.CharAt(kTop, kLeft), frame.top_left);
  EXPECT_EQ(shown.CharAt(kTop, right), frame.top_right);
  EXPECT_EQ(shown.CharAt(bottom, kLeft), frame.bottom_left);
  EXPECT_EQ(shown.CharAt(bottom, right), frame.bottom_right);
  EXPECT_EQ(shown.CharAt(kTop, kLeft + 1), frame.top);
  EXPECT_EQ(shown.CharAt(bottom, right - 1), frame.bottom);
  for (int r = kTop + 1; r < bottom; ++r) {
    EXPECT_EQ(shown.CharAt(r, kLeft), frame.left) << r;
    EXPECT_EQ(shown.CharAt(r, right), frame.right) << r;
  }
  // The frame, title and footer in the frame's colours.
  for (int c = kLeft; c <= right; ++c) {
    EXPECT_EQ(shown.AttrAt(kTop, c), kFrame) << c;
    EXPECT_EQ(shown.AttrAt(bottom, c), kFrame) << c;
  }
  // " TEST MENU " (11) centred in the 24 columns from 10: from column 10 + (24 - 11) / 2.
  EXPECT_EQ(shown.Text(kTop, 15, 13), std::string(1, '\xCD') + " TEST MENU " + '\xCD');
  EXPECT_EQ(shown.Text(bottom, kLeft, 14), "\xD4\xCD Esc = HELP ");
  EXPECT_EQ(shown.Text(kTop + 1, kLeft + 1, kWidth), Padded("Page view screens", kWidth));
  EXPECT_EQ(shown.Text(kTop + 2, kLeft + 1, kWidth), Padded("Edit help files.", kWidth));
  EXPECT_EQ(shown.Text(kTop + 3, kLeft + 1, kWidth), Padded("  ----------", kWidth));
  EXPECT_EQ(shown.Text(kTop + 4, kLeft + 1, kWidth), "RAM storage then exit.");
  EXPECT_EQ(ItemsIn(shown, menu, kHighlight), std::vector<int>{1});
  EXPECT_EQ(ItemsIn(shown, menu, kNormal), (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(shown.cursor.visible);

  // Closed on exit: the screen is as it was.
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
  EXPECT_FALSE(menu.IsOpen);
  EXPECT_EQ(f.stack.WindowCount(), 0);
}

TEST_F(PickMenuTest, KeysAndTheirAnswers) {
  struct Case {
    const char* keys;
    bool side_keys_exit;
    MenuAnswer answer;
    int selected;
    int bells;
  };
  const Case cases[] = {
      {"Enter", false, {false, 'P', 1}, 1, 0},
      {"Down Enter", false, {false, 'E', 2}, 2, 0},
      // The separator is skipped by the arrows and the space bar.
      {"Down Down Enter", false, {false, 'R', 3}, 4, 0},
      {"Space Space Enter", false, {false, 'R', 3}, 4, 0},
      {"Down Down Up Enter", false, {false, 'E', 2}, 2, 0},
      // Round from the first to the last and back.
      {"Up Enter", false, {false, 'R', 3}, 4, 0},
      {"Down Down Down Enter", false, {false, 'P', 1}, 1, 0},
      {"Space Space Space Enter", false, {false, 'P', 1}, 1, 0},
      // Hot keys in either case.
      {"r", false, {false, 'R', 3}, 4, 0},
      {"R", false, {false, 'R', 3}, 4, 0},
      {"Down e", false, {false, 'E', 2}, 2, 0},
      {"Down Down p", false, {false, 'P', 1}, 1, 0},
      {"Esc", false, {false, 27, 3}, 1, 0},
      {"Down Esc", false, {false, 27, 3}, 2, 0},
      // Keys that mean nothing beep, and the menu goes on.
      {"F1 Enter", false, {false, 'P', 1}, 1, 1},
      {"x ~200 Down Enter", false, {false, 'E', 2}, 2, 1},
      {"Home End PgDn Enter", false, {false, 'P', 1}, 1, 3},
      {"Tab Backspace Esc", false, {false, 27, 3}, 1, 2},
      // Left and Right end the menu only where SideKeysExit is set.
      {"Left Right Down Enter", false, {false, 'E', 2}, 2, 0},
      {"Left", true, {true, 0x4B, 3}, 1, 0},
      {"Down Right", true, {true, 0x4D, 3}, 2, 0},
      // An extended key in ExitKeys.
      {"Down F2", false, {true, kF2Scan, 3}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture fixture;
    MenuRecord m = menu;
    m.SideKeysExit = c.side_keys_exit;
    fixture.pc.Type(c.keys);
    const MenuAnswer answer = fixture.menus.PickMenu(m);
    EXPECT_EQ(answer, c.answer) << AnswerText(answer);
    EXPECT_EQ(m.Selected, c.selected);
    EXPECT_EQ(fixture.Bells(), c.bells);
    EXPECT_EQ(fixture.TonesOf(880), 0);  // the menu rings the console's bell, not the beep
    EXPECT_TRUE(fixture.pc.clock().ScriptDone());
    EXPECT_FALSE(m.IsOpen);
  }
}

TEST_F(PickMenuTest, ItemWithLowerCaseLettersFirstTakesItsFirstCapital) {
  struct Case {
    const char* keys;
    MenuAnswer answer;
  };
  const Case cases[] = {
      {"u", {false, 'U', 2}},
      {"Down Enter", {false, 'U', 2}},
      {"q", {false, 'Q', 3}},
      {"p", {false, 'P', 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture fixture;
    MenuRecord m = MakeMenu({"Page down", "page Up", "Quit"});
    fixture.pc.Type(c.keys);
    EXPECT_EQ(fixture.menus.PickMenu(m), c.answer);
  }
}

TEST_F(PickMenuTest, HighlightFollowsTheSelectionPastTheSeparator) {
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Down Down Up Up Esc");
  static_cast<void>(f.menus.PickMenu(menu));

  const auto& shots = f.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 5u);
  const std::vector<std::vector<int>> highlighted = {{1}, {2}, {4}, {2}, {1}};
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ItemsIn(shots[i], menu, kHighlight), highlighted[i]);
    // Every other item, the separator included, in the items' colours.
    EXPECT_EQ(ItemsIn(shots[i], menu, kNormal).size(), 3u);
  }
}

TEST_F(PickMenuTest, CursorShapeAndWritePositionAreGivenBack) {
  f.screen.cursor().SetShape(0x0607);
  f.screen.SetWritePos(20, 7);
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Down * Right Enter Enter");

  const MenuAnswer answer = f.menus.PickMenu(menu);
  EXPECT_EQ(answer, (MenuAnswer{false, 'R', 3}));

  for (const vpc::ScreenShot& shot : f.pc.ShotsBeforeKeys()) EXPECT_FALSE(shot.cursor.visible);
  EXPECT_EQ(f.screen.cursor().Shape(), 0x0607);
  EXPECT_EQ(f.WritePos(), std::make_pair(20, 7));
}

TEST_F(PickMenuTest, MenuLeftOpenIsNotDrawnAgainAndKeepsItsSelection) {
  menu.CloseOnExit = false;
  const vpc::ScreenShot original = f.pc.Shot();
  f.pc.Type("Down Esc");
  EXPECT_EQ(f.menus.PickMenu(menu), (MenuAnswer{false, 27, 3}));

  EXPECT_TRUE(menu.IsOpen);
  EXPECT_EQ(f.stack.WindowCount(), 1);
  EXPECT_EQ(f.pc.Text(kTop + 1, kLeft + 1, 17), "Page view screens");
  EXPECT_EQ(ItemsIn(f.pc.Shot(), menu, kHighlight), std::vector<int>{2});

  // Paint over the first item and the title: a second pick must leave them.
  f.screen.WriteText(kTop + 1, kLeft + 1, 0x4F, "Z");
  f.screen.WriteText(kTop, 16, 0x4F, "Q");
  f.pc.ShootBeforeEachKey();
  f.pc.Type("Enter");
  EXPECT_EQ(f.menus.PickMenu(menu), (MenuAnswer{false, 'E', 2}));

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  EXPECT_EQ(ItemsIn(f.pc.ShotsBeforeKeys()[0], menu, kHighlight), std::vector<int>{2});
  EXPECT_EQ(f.pc.CharAt(kTop + 1, kLeft + 1), 'Z');
  EXPECT_EQ(f.pc.AttrAt(kTop + 1, kLeft + 1), 0x4F);
  EXPECT_EQ(f.pc.CharAt(kTop, 16), 'Q');
  EXPECT_EQ(f.pc.AttrAt(kTop, 16), 0x4F);
  EXPECT_TRUE(menu.IsOpen);
  EXPECT_EQ(f.stack.WindowCount(), 1);

  // Its window is the caller's to close.
  f.stack.CloseWindow();
  EXPECT_EQ(f.pc.Shot().cells, original.cells);
}

TEST_F(PickMenuTest, StarMovesTheMenuAndTheRecordFollows) {
  menu.CloseOnExit = false;
  f.pc.ShootBeforeEachKey();
  // Two cells right and one down, Enter to end the moving, then Enter on
  // the item after the one that was highlighted.
  f.pc.Type("* Right Right Down Enter Enter");

  const MenuAnswer answer = f.menus.PickMenu(menu);
  EXPECT_EQ(answer, (MenuAnswer{false, 'E', 2}));
  EXPECT_EQ(menu.Top, kTop + 1);
  EXPECT_EQ(menu.Left, kLeft + 2);
  EXPECT_EQ(f.stack.CurrentWindow().Top, menu.Top);
  EXPECT_EQ(f.stack.CurrentWindow().Left, menu.Left);

  const vpc::ScreenShot& before_last = f.pc.ShotsBeforeKeys().back();
  EXPECT_EQ(before_last.CharAt(menu.Top, menu.Left),
            kFrameTable[kDoubleTopSingleSideFrame - 1].top_left);
  EXPECT_EQ(before_last.Text(menu.Top + 1, menu.Left + 1, 17), "Page view screens");
  EXPECT_EQ(ItemsIn(before_last, menu, kHighlight), std::vector<int>{2});
  EXPECT_EQ(ItemsIn(before_last, menu, kNormal), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(f.Bells(), 0);

  // The old place shows the screen again where the menu left it.
  f.stack.CloseWindow();
  EXPECT_EQ(f.pc.CharAt(kTop, kLeft), test::WindowFixture::PatternChar(kTop, kLeft));
}

TEST_F(PickMenuTest, EnterOnAStarItemMovesTheMenu) {
  MenuRecord m = MakeMenu({"* Move this menu", "Quit"});
  f.pc.Type("Enter Left Enter q");
  EXPECT_EQ(f.menus.PickMenu(m), (MenuAnswer{false, 'Q', 2}));
  EXPECT_EQ(m.Left, kLeft - 1);
  EXPECT_EQ(m.Top, kTop);
}

TEST_F(PickMenuTest, RefusedMenuWindowAnswersEscDrawingAndClosingNothing) {
  struct Case {
    const char* what;
    bool fill_stack;  // otherwise the heap has no room
  };
  const Case cases[] = {{"too many windows", true}, {"no heap", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture fixture;
    MenuRecord m = menu;
    if (c.fill_stack) {
      for (int i = 0; i < WindowStack::kMaxWindows; ++i) {
        ASSERT_TRUE(
            fixture.stack.OpenWindow(static_cast<uint8_t>(15 + i), 40, 3, 10, 0x1E, 0x1F, 4, 0));
      }
    } else {
      fixture.pc.runtime().heap().SetLimit(0);
    }
    const WindowRecord current = fixture.stack.CurrentWindow();
    const uint8_t count = fixture.stack.WindowCount();
    fixture.screen.cursor().SetShape(0x0607);
    fixture.screen.SetWritePos(3, 4);
    const vpc::ScreenShot before = fixture.pc.Shot();
    // The key that takes the stack's error box away; the menu reads none.
    fixture.pc.Type("Enter");

    const MenuAnswer answer = fixture.menus.PickMenu(m);
    EXPECT_EQ(answer, (MenuAnswer{false, 27, 3})) << AnswerText(answer);
    EXPECT_FALSE(m.IsOpen);
    EXPECT_EQ(fixture.stack.WindowCount(), count);
    EXPECT_EQ(fixture.stack.CurrentWindow(), current);
    EXPECT_EQ(fixture.pc.Shot().cells, before.cells);
    EXPECT_EQ(fixture.TonesOf(WindowErrorBox::kToneHz), 1);  // the stack's box was shown
    EXPECT_EQ(fixture.Bells(), 0);
    EXPECT_EQ(fixture.screen.cursor().Shape(), 0x0607);
    EXPECT_EQ(fixture.WritePos(), std::make_pair(3, 4));
    EXPECT_TRUE(fixture.pc.clock().ScriptDone());
  }
}

TEST_F(PickMenuTest, EmptyMenuShowsItsFrameAndEndsOnlyOnExitKeysAndEsc) {
  struct Case {
    const char* keys;
    MenuAnswer answer;
    int bells;
  };
  const Case cases[] = {
      // Nothing to move to: the arrows and the space bar ring like Enter.
      {"Down Up Space Enter x F1 Esc", {false, 27, 0}, 6},
      {"Enter Down F2", {true, kF2Scan, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture fixture;
    MenuRecord m = MakeMenu({});
    m.Title.Assign(" EMPTY ");
    m.Footer.Assign(" Esc ");
    m.ExitKeys.set(kF2Scan);
    PrepareMenu(m);
    const vpc::ScreenShot original = fixture.pc.Shot();
    fixture.pc.ShootBeforeEachKey();
    fixture.pc.Type(c.keys);

    const MenuAnswer answer = fixture.menus.PickMenu(m);
    EXPECT_EQ(answer, c.answer) << AnswerText(answer);
    EXPECT_EQ(fixture.Bells(), c.bells);
    EXPECT_TRUE(fixture.pc.clock().ScriptDone());
    EXPECT_EQ(fixture.pc.Shot().cells, original.cells);

    // Two rows, the title's width and the frame: rows 5-6, columns 10-18.
    const vpc::ScreenShot& shown = fixture.pc.ShotsBeforeKeys().at(0);
    EXPECT_EQ(shown.Text(kTop, kLeft, 9), "\xD5 EMPTY \xB8");
    EXPECT_EQ(shown.Text(kTop + 1, kLeft, 9), "\xD4\xCD Esc \xCD\xBE");
    EXPECT_EQ(shown.AttrAt(kTop + 1, kLeft + 4), kFrame);
    // Nothing below the frame was touched.
    EXPECT_EQ(shown.CharAt(kTop + 2, kLeft), test::WindowFixture::PatternChar(kTop + 2, kLeft));
  }
}

// A field menu's settings: the page's title, " Esc = PAGE ", Esc and F1
// ending it, and Left and Right.
MenuRecord FieldMenu(std::initializer_list<std::string_view> items) {
  MenuRecord m = MakeMenu(items);
  m.Title.Assign(" MAIN ");
  m.Footer.Assign(" Esc = PAGE ");
  m.ExitKeys = MakeKeySet({27, 59});
  m.SideKeysExit = true;
  PrepareMenu(m);
  return m;
}

TEST_F(PickMenuTest, OnlyAFooterThatWouldRunPastTheFrameWidensTheWindow) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> items;
    int inside;          // columns inside the frame
    std::string bottom;  // the bottom line, the whole window's width
  };
  // The footer " Esc = PAGE " (12) starts a column in from the corner and
  // reaches the other corner inside 12 columns.
  const std::string covering = "\xD4\xCD Esc = PAGE ";
  const Case cases[] = {
      // Narrower than the footer: widened just enough for it.
      {"no items, the title's 6", {}, 12, covering},
      {"an item of 10", {"A:ABCD.H07"}, 12, covering},
      // As wide as the footer, as every field menu of the demo: the footer
      // covers the corner, and the window stays as wide as its items.
      {"an item of 12, as in the demo", {"A:BCMENU.H01"}, 12, covering},
      {"wider than the footer by one", {"A:BCMENU.H012"}, 13, covering + "\xBE"},
      {"wider than the footer by two", {"A:BCMENU.H0123"}, 14, covering + "\xCD\xBE"},
  };
  const FrameChars& frame = kFrameTable[kDoubleTopSingleSideFrame - 1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture fixture;
    MenuRecord m = FieldMenu(c.items);
    const int rows = static_cast<int>(c.items.size()) + 2;
    const vpc::ScreenShot original = fixture.pc.Shot();
    fixture.pc.ShootBeforeEachKey();
    fixture.pc.Type("Esc");

    EXPECT_EQ(fixture.menus.PickMenu(m),
              (MenuAnswer{false, 27, static_cast<uint8_t>(c.items.size())}));

    const vpc::ScreenShot& shown = fixture.pc.ShotsBeforeKeys().at(0);
    const int bottom = kTop + rows - 1, right = kLeft + c.inside + 1;
    EXPECT_EQ(shown.CharAt(kTop, kLeft), frame.top_left);
    EXPECT_EQ(shown.CharAt(kTop, right), frame.top_right);
    EXPECT_EQ(shown.Text(bottom, kLeft, c.inside + 2), c.bottom);
    for (int row = kTop; row <= bottom; ++row) {
      EXPECT_EQ(shown.CharAt(row, right + 1), test::WindowFixture::PatternChar(row, right + 1))
          << row;
    }
    if (rows == 3) {
      // The highlight spans the whole inside.
      const std::string item(*c.items.begin());
      EXPECT_EQ(shown.Text(kTop + 1, kLeft, c.inside + 2),
                '\xB3' + Padded(item, static_cast<size_t>(c.inside)) + '\xB3');
      for (int col = kLeft + 1; col <= kLeft + c.inside; ++col) {
        EXPECT_EQ(shown.AttrAt(kTop + 1, col), kHighlight) << col;
      }
    }
    // Every cell the footer covered is given back.
    EXPECT_EQ(fixture.pc.Shot().cells, original.cells);
  }
}

TEST_F(PickMenuTest, FieldMenuWithoutItemsAnswersEscF1LeftAndRightAndRingsForTheRest) {
  struct Case {
    const char* keys;
    MenuAnswer answer;
    int bells;
  };
  const Case cases[] = {
      {"Esc", {false, 27, 0}, 0},
      {"F1", {true, 59, 0}, 0},
      {"Left", {true, 0x4B, 0}, 0},
      {"Right", {true, 0x4D, 0}, 0},
      {"Enter Up Down Space a A 1 F2 PgDn Esc", {false, 27, 0}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture fixture;
    MenuRecord m = FieldMenu({});
    fixture.pc.Type(c.keys);
    EXPECT_EQ(fixture.menus.PickMenu(m), c.answer);
    EXPECT_EQ(fixture.Bells(), c.bells);
    EXPECT_TRUE(fixture.pc.clock().ScriptDone());
  }
}

TEST_F(PickMenuTest, MenuWithoutAChoosableItemDoesNotHang) {
  MenuRecord m = MakeMenu({"  one", "  two"});
  f.pc.Type("Down Space Up Enter Esc");
  EXPECT_EQ(f.menus.PickMenu(m), (MenuAnswer{false, 27, 0}));
  EXPECT_EQ(f.Bells(), 4);  // nothing to move to, and Enter chooses nothing
}

TEST_F(PickMenuTest, TypingTheMarkOfAnItemWithoutHotKeyChoosesNothing) {
  // Alt and 179 on the keypad give the character that marks the separator.
  f.pc.Type(vpc::KeyScript().Text("\u2502").Key("Esc"));
  EXPECT_EQ(f.menus.PickMenu(menu), (MenuAnswer{false, 27, 3}));
  EXPECT_EQ(menu.Selected, 1);
  EXPECT_EQ(f.Bells(), 1);
}

TEST_F(PickMenuTest, SelectionOnAnItemThatCannotBeChosenOrBeyondTheItemsMovesOn) {
  struct Case {
    int16_t selected;
    MenuAnswer answer;
  };
  const Case cases[] = {
      {3, {false, 'R', 3}}, {0, {false, 'P', 1}}, {-4, {false, 'P', 1}}, {9, {false, 'P', 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    MenuFixture fixture;
    MenuRecord m = menu;
    m.Selected = c.selected;
    fixture.pc.Type("Enter");
    EXPECT_EQ(fixture.menus.PickMenu(m), c.answer);
  }
}

}  // namespace
}  // namespace vantorel::vlu
