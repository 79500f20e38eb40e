// The configuration dialogue's two colour screens: the new help texts'
// colours in a box of a help window's height, the message box's own colours
// in a box that recolours itself, both over the title background, the box's
// settings given back between them, and the whole screen put back after.
#include "modify/select_colours.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.hpp"
#include "support/box_on_screen.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_fixture.hpp"
#include "title/title_background.hpp"

namespace vantorel::vlu {
namespace {

using test::BoxOnScreen;
using test::FindBox;
using test::Paced;
using test::PagesFixture;
using vantorel::records::MessageBoxSettings;
using vantorel::records::NewHelpDefaults;

constexpr std::string_view kFirstLine =
    "    Select default colors for help screens you create.     ";

// The title background alone, as a fresh 80 x 25 colour screen shows it.
vpc::ScreenShot TitleBackgroundShot() {
  test::ScreenFixture reference;
  DrawTitleBackground(reference.screen);
  return reference.pc.Shot();
}

// The rows and columns between the first and last cell in which `shot`
// differs from `background`; 0 by 0 when none does.
struct Changed {
  int top = 0, left = 0, rows = 0, cols = 0;
};
Changed ChangedArea(const vpc::ScreenShot& shot, const vpc::ScreenShot& background) {
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.columns; ++col) {
      if (shot.CharAt(row, col) == background.CharAt(row, col) &&
          shot.AttrAt(row, col) == background.AttrAt(row, col)) {
        continue;
      }
      if (top == 0) top = row;
      bottom = row;
      left = left == 0 ? col : std::min(left, col);
      right = std::max(right, col);
    }
  }
  if (top == 0) return {};
  return {top, left, bottom - top + 1, right - left + 1};
}

struct SelectColoursFixture : PagesFixture {
  SelectColoursFixture() {
    run().WorkBuffer = *pc.runtime().heap().Allocate(RunState::kWorkBufferSize);
    NewHelpDefaults& help = services().config.NewHelp;
    help.WindowHeight = 10;
    help.TextForeground = 0x0E;
    help.TextBackground = 0x10;
    help.FrameForeground = 0x0F;
    help.FrameBackground = 0x40;
    MessageBoxSettings& box = services().config.MessageBox;
    box.TextFore = 0x00;
    box.TextBack = 0x50;
    box.FrameFore = 0x0E;
    box.FrameBack = 0x10;
    services().screen.cursor().SetPos(20, 1);
  }

  // Runs both screens with `keys`; the screens shown before each key.
  std::vector<vpc::ScreenShot> Select(const std::string& keys) {
    pc.ShootBeforeEachKey();
    pc.Type(Paced(keys));
    SelectColours(services());
    EXPECT_TRUE(pc.clock().ScriptDone()) << "keys left over from " << keys;
    return pc.ShotsBeforeKeys();
  }

  NewHelpDefaults& help() { return services().config.NewHelp; }
  MessageBoxSettings& box() { return services().config.MessageBox; }
};

TEST(SelectColours, FirstScreenShowsTheNewHelpColoursInAHelpWindowsHeight) {
  SelectColoursFixture f;
  const std::vector<vpc::ScreenShot> shots = f.Select("y y");
  ASSERT_EQ(shots.size(), 2u);

  const BoxOnScreen first = FindBox(shots[0]);
  ASSERT_GT(first.top, 0);
  // Ten lines and the frame, as wide as its one line and the frame.
  EXPECT_EQ(first.height, 12);
  EXPECT_EQ(first.width, static_cast<int>(kFirstLine.size()) + 2);
  EXPECT_EQ(first.lines.front(),
            std::string(kFirstLine.substr(0, kFirstLine.find_last_not_of(' ') + 1)));
  // The frame in the new help texts' frame colours, the inside in their text colours.
  EXPECT_EQ(shots[0].AttrAt(first.top, first.left), 0x0F + 0x40);
  EXPECT_EQ(shots[0].AttrAt(first.top + 1, first.left + 2), 0x0E + 0x10);
  // Everything but the box is the title background.
  const Changed changed = ChangedArea(shots[0], TitleBackgroundShot());
  EXPECT_EQ(changed.top, first.top);
  EXPECT_EQ(changed.left, first.left);
  EXPECT_EQ(changed.rows, first.height);
  EXPECT_EQ(changed.cols, first.width);
}

TEST(SelectColours, SecondScreenShowsTheBoxInItsOwnColoursNearTheTop) {
  SelectColoursFixture f;
  const std::vector<vpc::ScreenShot> shots = f.Select("1 y y");
  ASSERT_EQ(shots.size(), 3u);

  const BoxOnScreen second = FindBox(shots[2]);
  EXPECT_EQ(second.top, 3);
  EXPECT_EQ(second.height, 12);
  ASSERT_GE(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0], "Select colors for Vantorels");
  EXPECT_EQ(second.lines[1], "menus and general help screens.");
  // The first screen's colours are not the second box's: it has its own.
  EXPECT_EQ(shots[2].AttrAt(second.top, second.left), 0x0E + 0x10);
  EXPECT_EQ(shots[2].AttrAt(second.top + 1, second.left + 1), 0x00 + 0x50);
  const Changed changed = ChangedArea(shots[2], TitleBackgroundShot());
  EXPECT_EQ(changed.top, second.top);
  EXPECT_EQ(changed.rows, second.height);
  EXPECT_EQ(changed.cols, second.width);
}

TEST(SelectColours, EachScreenChangesOnlyItsOwnFourColours) {
  struct Case {
    const char* what;
    std::string keys;
    uint8_t help_text_fore, help_text_back, help_frame_fore, help_frame_back;
    uint8_t box_text_fore, box_text_back, box_frame_fore, box_frame_back;
  };
  const Case cases[] = {
      {"no change on either", "y y", 0x0E, 0x10, 0x0F, 0x40, 0x00, 0x50, 0x0E, 0x10},
      {"first screen's text foreground and frame background", "1 4 y y", 0x0F, 0x10, 0x0F, 0x50,
       0x00, 0x50, 0x0E, 0x10},
      {"second screen's text background and frame foreground", "y 2 3 3 y", 0x0E, 0x10, 0x0F, 0x40,
       0x00, 0x60, 0x00, 0x10},
      {"both screens", "2 y 1 4 y", 0x0E, 0x20, 0x0F, 0x40, 0x01, 0x50, 0x0E, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectColoursFixture f;
    f.Select(c.keys);
    EXPECT_EQ(f.help().TextForeground, c.help_text_fore);
    EXPECT_EQ(f.help().TextBackground, c.help_text_back);
    EXPECT_EQ(f.help().FrameForeground, c.help_frame_fore);
    EXPECT_EQ(f.help().FrameBackground, c.help_frame_back);
    EXPECT_EQ(f.box().TextFore, c.box_text_fore);
    EXPECT_EQ(f.box().TextBack, c.box_text_back);
    EXPECT_EQ(f.box().FrameFore, c.box_frame_fore);
    EXPECT_EQ(f.box().FrameBack, c.box_frame_back);
  }
}

TEST(SelectColours, TheSecondBoxRecoloursItselfAsItsColoursChange) {
  SelectColoursFixture f;
  const std::vector<vpc::ScreenShot> shots = f.Select("y 2 y");
  ASSERT_EQ(shots.size(), 3u);
  const BoxOnScreen box = FindBox(shots[2]);
  // Inside the box, left of the colour dialog's own box: 50h stepped to 60h.
  EXPECT_EQ(shots[2].AttrAt(box.top + 1, box.left + 1), 0x00 + 0x60);
}

TEST(SelectColours, TheWholeScreenAndTheCursorComeBack) {
  SelectColoursFixture f;
  const std::vector<uint8_t> before = f.ScreenCells();
  const vpc::CursorState cursor = f.pc.Cursor();
  f.Select("1 y 3 y");
  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_EQ(f.pc.Cursor().row, cursor.row);
  EXPECT_EQ(f.pc.Cursor().column, cursor.column);
}

TEST(SelectColours, AHelpWindowTallerThanTheBoxGivesABoxOfTwelveRowsThatTouchesNothingElse) {
  SelectColoursFixture f;
  f.help().WindowHeight = 14;
  const std::vector<uint8_t> before = f.ScreenCells();
  const std::vector<vpc::ScreenShot> shots = f.Select("y y");
  ASSERT_EQ(shots.size(), 2u);

  const BoxOnScreen first = FindBox(shots[0]);
  EXPECT_EQ(first.height, 12);
  const Changed changed = ChangedArea(shots[0], TitleBackgroundShot());
  EXPECT_EQ(changed.top, first.top);
  EXPECT_EQ(changed.rows, 12);
  EXPECT_EQ(changed.cols, first.width);
  EXPECT_EQ(f.ScreenCells(), before);
}

}  // namespace
}  // namespace vantorel::vlu
