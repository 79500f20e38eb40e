// The colour dialog: the four colours stepped through their tables by the
// keys 1 to 4, the window repainted after each step with its characters
// kept, the dialog box at its place in the chosen colours, and the screen
// under the box given back.
#include "helpedit/colour_dialog.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::Paced;
using test::PagesFixture;

struct Colours {
  uint8_t text_fore, text_back, frame_fore, frame_back;
  friend bool operator==(const Colours&, const Colours&) = default;
};

std::string Describe(const Colours& c) {
  char text[64];
  std::snprintf(text, sizeof text, "text %02Xh on %02Xh, frame %02Xh on %02Xh", c.text_fore,
                c.text_back, c.frame_fore, c.frame_back);
  return text;
}

struct Window {
  uint8_t row, column, height, width;
};

// The help window's usual size, at row 5.
constexpr Window kHelpWindow{5, 9, 12, 62};

// What video memory holds past the screen's last cell, as far as a 16-bit
// offset from the screen's start reaches.
std::vector<uint8_t> PastTheScreen(PagesFixture& f) {
  const auto screen_bytes = static_cast<uint32_t>(f.Rows() * f.Cols() * 2);
  const auto bytes = f.pc.pc().memory().Raw(f.pc.pc().video().ScreenLinear() + screen_bytes,
                                            0x10000 - screen_bytes);
  return {bytes.begin(), bytes.end()};
}

Colours Choose(PagesFixture& f, const Window& w, Colours colours, const std::string& keys) {
  f.pc.Type(Paced(keys));
  ChooseColours(f.services().screen, f.services().keys, w.row, w.column, w.height, w.width,
                colours.text_fore, colours.text_back, colours.frame_fore, colours.frame_back);
  EXPECT_TRUE(f.pc.clock().ScriptDone()) << "keys left over from " << keys;
  return colours;
}

TEST(ChooseColours, KeysOneToFourStepTheirColourThroughItsTable) {
  struct Case {
    const char* what;
    Colours start;
    std::string keys;
    Colours end;
  };
  const Case cases[] = {
      {"text background five steps from 30h wraps to 00h",
       {7, 0x30, 15, 0x10},
       "2 2 2 2 2 y",
       {7, 0x00, 15, 0x10}},
      {"sixteen text foreground steps come back",
       {5, 0x10, 2, 0x20},
       "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 y",
       {5, 0x10, 2, 0x20}},
      {"a foreground not in the table counts as the last",
       {20, 0x10, 2, 0x20},
       "1 y",
       {0, 0x10, 2, 0x20}},
      {"a background not in the table counts as the last",
       {7, 0x35, 2, 0x20},
       "2 y",
       {7, 0x00, 2, 0x20}},
      {"a blink bit is not in the background table",
       {7, 0x90, 2, 0x20},
       "2 2 y",
       {7, 0x10, 2, 0x20}},
      {"frame foreground from 15 wraps to 0", {7, 0x10, 15, 0x20}, "3 y", {7, 0x10, 0, 0x20}},
      {"frame background from 70h wraps to 00h", {7, 0x10, 2, 0x70}, "4 4 y", {7, 0x10, 2, 0x10}},
      {"each key steps only its own colour",
       {1, 0x10, 3, 0x30},
       "1 2 2 3 3 3 4 4 4 4 Y",
       {2, 0x30, 6, 0x70}},
      {"Y at once changes nothing", {1, 0x10, 3, 0x30}, "Y", {1, 0x10, 3, 0x30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    const Colours end = Choose(f, kHelpWindow, c.start, c.keys);
    EXPECT_EQ(end, c.end) << Describe(end);
  }
}

TEST(ChooseColours, EveryOtherKeyBeepsAndChangesNothing) {
  struct Case {
    std::string keys;
    int beeps;
  };
  const Case cases[] = {
      {"y", 0}, {"Y", 0}, {"Esc y", 1}, {"x 5 0 Enter Y", 4}, {"F1 Left Alt-X y", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PagesFixture f;
    const Colours start{7, 0x10, 15, 0x40};
    const Colours end = Choose(f, kHelpWindow, start, c.keys);
    EXPECT_EQ(end, start) << Describe(end);
    EXPECT_EQ(f.Beeps(), c.beeps);
  }
}

TEST(ChooseColours, WindowTakesEachNewColourAtOnce) {
  PagesFixture f;
  f.pc.ShootBeforeEachKey();
  Choose(f, kHelpWindow, {7, 0x30, 15, 0x10}, "2 2 2 2 2 y");
  const std::vector<vpc::ScreenShot>& shots = f.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 6u);
  // The window is the caller's until the first step: each shot from the
  // second on shows the step of the key before it.
  const uint8_t inside_attrs[] = {0x47, 0x57, 0x67, 0x77, 0x07};
  for (size_t i = 1; i < shots.size(); ++i) {
    SCOPED_TRACE("after key " + std::to_string(i));
    // A cell of the inside the dialog box does not cover, and the frame.
    EXPECT_EQ(shots[i].AttrAt(6, 10), inside_attrs[i - 1]);
    EXPECT_EQ(shots[i].AttrAt(5, 9), 0x1F);
  }
  EXPECT_EQ(f.pc.AttrAt(6, 10), 0x07);
}

TEST(ChooseColours, RepaintGivesFrameAndInsideTheirAttributesAndKeepsTheCharacters) {
  struct Case {
    Window window;
  };
  const Case cases[] = {
      {{5, 9, 12, 62}},
      {{3, 2, 4, 5}},
      {{20, 70, 2, 2}},  // a frame and no inside
      {{10, 10, 1, 6}},  // too thin for a frame: all text
      {{10, 10, 6, 1}},
      // Partly or wholly off the screen: only the cells on it are painted.
      {{20, 30, 12, 62}},
      {{250, 9, 12, 62}},
      {{9, 250, 12, 62}},
  };
  for (const Case& c : cases) {
    const Window& w = c.window;
    SCOPED_TRACE("window at " + std::to_string(w.row) + "," + std::to_string(w.column) + " of " +
                 std::to_string(w.height) + "x" + std::to_string(w.width));
    PagesFixture f;
    const vpc::ScreenShot before = f.pc.Shot();
    const std::vector<uint8_t> past_before = PastTheScreen(f);
    // Text 7 on 10h becomes 8 on 10h; the frame keeps 0Fh on 40h.
    Choose(f, w, {7, 0x10, 15, 0x40}, "1 y");
    EXPECT_TRUE(PastTheScreen(f) == past_before) << "nothing is painted past the screen";
    const bool framed = w.height >= 2 && w.width >= 2;
    for (int row = 1; row <= f.Rows(); ++row) {
      for (int col = 1; col <= f.Cols(); ++col) {
        ASSERT_EQ(f.pc.CharAt(row, col), before.CharAt(row, col)) << row << "," << col;
        const bool in_window =
            row >= w.row && row < w.row + w.height && col >= w.column && col < w.column + w.width;
        const bool on_edge = row == w.row || row == w.row + w.height - 1 || col == w.column ||
                             col == w.column + w.width - 1;
        const uint8_t expected = !in_window          ? before.AttrAt(row, col)
                                 : framed && on_edge ? uint8_t{0x4F}
                                                     : uint8_t{0x18};
        ASSERT_EQ(f.pc.AttrAt(row, col), expected) << row << "," << col;
      }
    }
  }
}

TEST(ChooseColours, BoxStandsThreeRowsBelowTheWindowTopAtColumn29InTheChosenColours) {
  struct Case {
    Window window;
    int box_top;
  };
  const Case cases[] = {
      {{9, 9, 12, 62}, 12},
      {{9, 2, 12, 62}, 12},  // the column of the window does not move the box
      {{1, 40, 12, 30}, 4},
      // Below a window low on the screen the box moves up just enough to
      // lie whole on the screen.
      {{17, 9, 8, 62}, 18},
      {{20, 9, 6, 62}, 18},
      {{250, 9, 12, 62}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("window at row " + std::to_string(c.window.row) + ", column " +
                 std::to_string(c.window.column));
    PagesFixture f;
    const vpc::ScreenShot before = f.pc.Shot();
    f.pc.ShootBeforeEachKey();
    Choose(f, c.window, {14, 0x10, 11, 0x40}, "y");
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& box = f.pc.ShotsBeforeKeys()[0];
    const int top = c.box_top, bottom = c.box_top + 7;
    EXPECT_EQ(box.CharAt(top, 29), 0xD5);
    EXPECT_EQ(box.CharAt(top, 50), 0xB8);
    EXPECT_EQ(box.CharAt(bottom, 29), 0xD4);
    EXPECT_EQ(box.CharAt(bottom, 50), 0xBE);
    EXPECT_EQ(box.AttrAt(top, 29), 0x4B);
    EXPECT_EQ(box.AttrAt(bottom, 50), 0x4B);
    const char* lines[] = {"==COLOR ATTRIBUTES==", "1:= Text Foreground.", "2:= Text Background.",
                           "3:= Brdr Foreground.", "4:= Brdr Background.", "`Y':= All finished."};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(box.Text(top + 1 + i, 30, 20), (std::string(lines[i]) + " ").substr(0, 20));
      EXPECT_EQ(box.AttrAt(top + 1 + i, 30), 0x1E);
      EXPECT_EQ(box.AttrAt(top + 1 + i, 49), 0x1E);
    }
    // Nothing beyond the box is touched.
    for (int col = 28; col <= 51; ++col) {
      if (top > 1) {
        EXPECT_EQ(box.CharAt(top - 1, col), before.CharAt(top - 1, col));
      }
      if (bottom < f.Rows()) {
        EXPECT_EQ(box.CharAt(bottom + 1, col), before.CharAt(bottom + 1, col));
      }
    }
    for (int row = top; row <= bottom; ++row) {
      EXPECT_EQ(box.AttrAt(row, 28), before.AttrAt(row, 28));
      EXPECT_EQ(box.AttrAt(row, 51), before.AttrAt(row, 51));
    }
    // Y repaints nothing, so the screen is exactly as it was.
    EXPECT_EQ(f.pc.Shot().cells, before.cells);
  }
}

TEST(ChooseColours, BoxIsDrawnAgainInTheNewColoursBeforeEveryKey) {
  PagesFixture f;
  f.pc.ShootBeforeEachKey();
  Choose(f, kHelpWindow, {7, 0x10, 15, 0x40}, "3 4 y");
  const std::vector<vpc::ScreenShot>& shots = f.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 3u);
  const uint8_t frame_attrs[] = {0x4F, 0x40, 0x50};
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i].AttrAt(8, 29), frame_attrs[i]) << "before key " << i + 1;
    EXPECT_EQ(shots[i].AttrAt(9, 30), 0x17) << "before key " << i + 1;
  }
}

TEST(ChooseColours, InvisibleTextIsAcceptedAndTheKeysStillWork) {
  PagesFixture f;
  f.pc.ShootBeforeEachKey();
  const Colours end = Choose(f, kHelpWindow, {7, 0x70, 7, 0x70}, "2 x 1 Y");
  EXPECT_EQ(end, (Colours{8, 0x00, 7, 0x70})) << Describe(end);
  EXPECT_EQ(f.Beeps(), 1);
  // The first box is grey on grey, frame and text alike.
  const vpc::ScreenShot& first = f.pc.ShotsBeforeKeys().at(0);
  EXPECT_EQ(first.AttrAt(8, 29), 0x77);
  EXPECT_EQ(first.AttrAt(9, 30), 0x77);
}

}  // namespace
}  // namespace vantorel::vlu
