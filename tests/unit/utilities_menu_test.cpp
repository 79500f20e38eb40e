// The utilities menu's record as the command fills it.
#include <gtest/gtest.h>

#include "support/pages_fixture.hpp"
#include "support/screen_fixture.hpp"
#include "utilities/utilities_command.hpp"

namespace vantorel::vlu {
namespace {

TEST(UtilitiesMenu, TheRecordIsCentredAboveTheBottomAndEndsOnEscAlone) {
  struct Case {
    const char* profile;
    uint8_t top;
  };
  for (const Case& c : {Case{"vga", 11}, Case{"ega43", 29}, Case{"vga50", 36}}) {
    SCOPED_TRACE(c.profile);
    test::PagesFixture f(test::Profile(c.profile));
    UtilitiesCommand command(f.services(), f.pages(), f.help_editor());
    command.BuildUtilitiesMenu();
    const MenuRecord& menu = command.UtilitiesMenu;

    EXPECT_EQ(menu.Left, 28);
    EXPECT_EQ(menu.Top, c.top);
    EXPECT_EQ(menu.ItemCount, 3);
    EXPECT_EQ(menu.Title.View(), " UTILITIES MENU ");
    EXPECT_EQ(menu.Footer.View(), " Esc = HELP ");
    // Prepared: the hot keys of the three items, the first highlighted, and
    // the width of the widest item.
    EXPECT_EQ(menu.HotKeys.View(), "PER");
    EXPECT_EQ(menu.Selected, 1);
    EXPECT_EQ(menu.Width, 22);
    EXPECT_EQ(menu.ExitKeys, MakeKeySet({27}));
    EXPECT_FALSE(menu.SideKeysExit);
    EXPECT_TRUE(menu.CloseOnExit);
    EXPECT_FALSE(menu.IsOpen);
  }
}

}  // namespace
}  // namespace vantorel::vlu
