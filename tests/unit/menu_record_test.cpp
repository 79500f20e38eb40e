// A pick menu's record: hot keys, width and selection set up before the first pick.
#include "menus/menu_record.hpp"

#include <gtest/gtest.h>

#include <string>

#include "menus/pick_menus.hpp"
#include "support/menu_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::MakeMenu;

TEST(MenuRecord, HotKeyIsTheFirstStarDigitOrCapitalUnlessTheItemBeginsWithTwoSpaces) {
  struct Case {
    const char* item;
    uint8_t hot_key;
  };
  const Case cases[] = {
      {"Page view screens", 'P'},
      {"page Up", 'U'},
      {"  Page view screens", kNoHotKey},
      {"  ", kNoHotKey},
      {" Page", 'P'},
      {"--------", kNoHotKey},
      {"", kNoHotKey},
      {"all lower case", kNoHotKey},
      {"A:ABMAIN.H01", 'A'},
      {"item 7 of X", '7'},
      {"move *Me", '*'},
      {"\x82tude Z", 'Z'},  // code page 437 letters are not hot keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(HotKeyOf(c.item), c.hot_key);
  }
}

TEST(MenuRecord, PrepareMenuSetsWidthHotKeysAndTheFirstItem) {
  MenuRecord menu = MakeMenu({"Page view screens", "  --------", "RAM storage then exit."});
  menu.Selected = 3;
  menu.Title.Assign(" A TITLE ");
  PrepareMenu(menu);
  EXPECT_EQ(menu.Width, 22);
  EXPECT_EQ(menu.HotKeys.Str(), std::string("P\xB3R"));
  EXPECT_EQ(menu.Selected, 1);
  EXPECT_EQ(menu.ChoosableCount(), 2);

  // A title wider than every item sets the width.
  menu.Title.Assign(" A TITLE TWENTY-SEVEN WIDE ");
  PrepareMenu(menu);
  EXPECT_EQ(menu.Width, 27);  // the title
}

TEST(MenuRecord, TextsAreCutToThirtyCharacters) {
  MenuRecord menu = MakeMenu({"Z123456789012345678901234567890123456789"});
  EXPECT_EQ(menu.Item(1).View(), "Z12345678901234567890123456789");
  EXPECT_EQ(menu.Width, 30);
  menu.Title.Assign(std::string(40, '='));
  EXPECT_EQ(menu.Title.View().size(), 30u);
}

TEST(MenuRecord, ChoiceCountsOnlyTheItemsThatCanBeChosen) {
  const MenuRecord menu =
      MakeMenu({"Page view", "Edit help", "  ------", "RAM storage", "  heading", "Quit"});
  struct Case {
    uint8_t key;
    uint8_t choice;
  };
  // No item has Esc or X as its hot key: the answer is the number of choosable items.
  const Case cases[] = {{'P', 1}, {'E', 2}, {'R', 3}, {'Q', 4}, {27, 4}, {'X', 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ChoiceOf(menu, c.key), c.choice);
  }
  EXPECT_EQ(ChoiceOf(MakeMenu({}), 27), 0);
}

TEST(MenuRecord, ItemCountBeyondTheRecordUsesTheItemsItHolds) {
  MenuRecord menu = MakeMenu({"A"});
  menu.ItemCount = 40;
  PrepareMenu(menu);
  EXPECT_EQ(menu.ItemsInUse(), kMaxMenuItems);
  EXPECT_EQ(menu.HotKeys.View().size(), static_cast<size_t>(kMaxMenuItems));
}

}  // namespace
}  // namespace vantorel::vlu
