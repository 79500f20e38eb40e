// A pick menu as a command uses it: made from the run's services, over the
// saved DOS screen, with keys on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "menus/pick_menus.hpp"
#include "platform/headless/headless_pc.hpp"
#include "screen/screen.hpp"
#include "screen/screen_detector.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"
#include "startup/utility.hpp"
#include "support/menu_fixture.hpp"
#include "support/terminal_key_script.hpp"

namespace vantorel::vlu {
namespace {

// The utilities menu as the start-up fills it.
MenuRecord UtilitiesMenu(const ScreenState& st) {
  MenuRecord menu = test::MakeMenu(
      {"Page view screens", "Edit help files.", "RAM storage then exit."},
      static_cast<uint8_t>(st.ScreenRows - 14), static_cast<uint8_t>(st.ScreenCols / 2 - 12));
  menu.Title.Assign(" UTILITIES MENU ");
  PrepareMenu(menu);  // the width follows the title
  return menu;
}

class MenuFlow : public ::testing::Test {
 protected:
  MenuFlow() {
    // What the start-up does before a command runs, as far as a menu needs it.
    services.keyboard_unit.Start();
    ScreenDetector(services.screen).Detect();
    services.windows.StartWindows();
    static_cast<void>(services.windows.OpenScreenWindow());
  }

  vpc::HeadlessPc pc;
  Utility utility{pc.runtime()};
  Services& services = utility.services();
};

TEST_F(MenuFlow, UtilitiesMenuIsChosenAndMovedThroughTheRunsServices) {
  MenuRecord menu = UtilitiesMenu(services.screen.state());
  ASSERT_EQ(menu.Left, 28);
  ASSERT_EQ(menu.Top, 11);
  const vpc::ScreenShot under = pc.Shot();
  pc.ShootBeforeEachKey();
  // Down to the second item; `*` and Right held for two repeats (1, 3 and 5
  // cells), let go, Enter to end the moving, which steps on to the third
  // item; Enter chooses it.
  vpc::KeyScript keys = vpc::KeyScript::Parse("Down *");
  keys.Events({{0x4D, true, false}}, "Right down");
  keys.Pause(500).Events({{0x4D, true, false}}, "repeat");
  keys.Pause(92).Events({{0x4D, true, false}}, "repeat");
  keys.Pause(92).Events({{0x4D, true, true}}, "Right up");
  keys.Pause(300).Key("Enter").Pause(300).Key("Enter");
  pc.Type(std::move(keys));

  PickMenus menus(services);
  const MenuAnswer answer = menus.PickMenu(menu);

  EXPECT_EQ(answer, (MenuAnswer{false, 'R', 3}));
  EXPECT_EQ(menu.Left, 28 + 9);
  EXPECT_EQ(menu.Top, 11);
  EXPECT_EQ(menu.Selected, 3);
  EXPECT_FALSE(menu.IsOpen);

  const auto& shots = pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 8u);
  // The menu as first shown: 5 rows by 24 columns at row 11, column 28; the
  // title centred on the top line, the footer from column 30.
  EXPECT_EQ(shots[0].Text(11, 28, 24), "\xD5\xCD\xCD\xCD UTILITIES MENU \xCD\xCD\xCD\xB8");
  EXPECT_EQ(shots[0].Text(12, 29, 22), "Page view screens     ");
  EXPECT_EQ(shots[0].Text(14, 29, 22), "RAM storage then exit.");
  EXPECT_EQ(shots[0].Text(15, 28, 14), "\xD4\xCD Esc = HELP ");
  EXPECT_EQ(shots[0].AttrAt(12, 29), 0x02);
  EXPECT_EQ(shots[0].AttrAt(13, 29), 0x20);
  EXPECT_EQ(shots[0].AttrAt(11, 28), 0x31);
  // Before the last Enter: moved 9 columns, the third item highlighted.
  EXPECT_EQ(shots[7].Text(14, 38, 22), "RAM storage then exit.");
  EXPECT_EQ(shots[7].AttrAt(14, 38), 0x02);
  EXPECT_EQ(shots[7].AttrAt(13, 38), 0x20);

  // The saved DOS screen is back, under the start-up's screen window.
  EXPECT_EQ(pc.Shot().cells, under.cells);
  EXPECT_EQ(services.windows.WindowCount(), 1);
  EXPECT_TRUE(pc.clock().ScriptDone());
}

TEST_F(MenuFlow, WindowMoverMadeFromTheServicesMovesTheCurrentWindow) {
  ASSERT_TRUE(services.windows.OpenWindow(5, 10, 6, 20, 0x1E, 0x1F, 4, 2));
  pc.Type("Down Down Left Enter");
  WindowMover mover(services);
  uint8_t top = 0, left = 0;
  mover.MoveWindowByKeys(top, left);
  EXPECT_EQ(top, 7);
  EXPECT_EQ(left, 9);
  services.windows.CloseWindow();
}

// A Right arrow held in a terminal that reports no releases, with the X
// server's default typematic setting: the first repeat 660 ms after the
// press, then one every 40 ms. The terminal front-end must take the key as
// held through the wait for the first repeat, so the window moves as under
// a held key on the PC: 1, 3, 5, 7 and 8 cells.
TEST_F(MenuFlow, ArrowHeldInATerminalWithASlowFirstRepeatMovesAsHeld) {
  ASSERT_TRUE(services.windows.OpenWindow(10, 2, 5, 12, 0x1E, 0x1F, 4, 3));
  vpc::term::InputDecoder decoder({});
  vpc::term::KeySynthesizer synth(false);
  const std::string right = "\x1b[C";
  vpc::KeyScript keys = test::TerminalKeyScript(
      decoder, synth,
      {{100, right}, {760, right}, {800, right}, {840, right}, {880, right}, {2500, "\r"}}, 2500);
  std::vector<int> lefts;
  pc.clock().SetBeforeInput(
      [&](vpc::Pc&) { lefts.push_back(services.windows.CurrentWindow().Left); });
  pc.Type(std::move(keys));
  WindowMover mover(services);
  uint8_t top = 0, left = 0;
  mover.MoveWindowByKeys(top, left);
  EXPECT_EQ(left, 2 + 1 + 3 + 5 + 7 + 8);
  EXPECT_EQ(top, 10);
  // Before each input: the press, four repeats, the release made up, Enter.
  EXPECT_EQ(lefts, (std::vector<int>{2, 3, 6, 11, 18, 26, 26}));
  EXPECT_TRUE(pc.clock().ScriptDone());
  services.windows.CloseWindow();
}

}  // namespace
}  // namespace vantorel::vlu
