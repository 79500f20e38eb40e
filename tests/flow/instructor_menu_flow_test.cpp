// The Instructor's menu on the popup machine, with keys from a key source
// as its host gives them: the entries it offers (the lock, help enabled or
// disabled), the keys that choose or close, each screen it waits on shown
// once, and the image around it left as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/key_strokes.hpp"
#include "popup/instructor_menu.hpp"
#include "popup/pc_image.hpp"
#include "records/config_record.hpp"
#include "support/demo_files.hpp"
#include "support/golden_screen.hpp"
#include "support/screen_text.hpp"

namespace vantorel::popup {
namespace {

namespace records = vantorel::records;
using Entry = InstructorEntry;

// Keys by name (vpc::StrokeByName), one a wait; when they run out the
// source closes the popup. It keeps every image it was shown.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<std::string> names) : names_(std::move(names)) {}

  void ShowImage(const PcImage& image) override { shown.push_back(image); }
  std::vector<vpc::KeyEvent> NextKey() override {
    ++waits;
    if (next_ == names_.size()) return {};
    const std::optional<vpc::KeyStroke> stroke = vpc::StrokeByName(names_[next_++]);
    if (!stroke) throw std::invalid_argument("no key " + names_[next_ - 1]);
    return vpc::StrokeEvents(*stroke);
  }
  void Bell() override { ++bells; }

  bool AllTaken() const { return next_ == names_.size(); }

  std::vector<PcImage> shown;
  int waits = 0;
  int bells = 0;

 private:
  std::vector<std::string> names_;
  size_t next_ = 0;
};

PcImage DemoMenuPage() {
  PcImage image;
  image.cells = test::DemoImage("MENU");
  image.cursor_row = 19;
  image.cursor_column = 44;
  return image;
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

// Colours that differ from the delivered ones in every byte.
records::ConfigRecord OwnColours() {
  records::ConfigRecord config = records::DeliveredConfigRecord();
  config.MessageBox.TextFore = 0x0F;
  config.MessageBox.TextBack = 0x40;
  config.MessageBox.FrameFore = 0x0A;
  config.MessageBox.FrameBack = 0x20;
  return config;
}

struct MenuRun {
  MenuRun(std::vector<std::string> keys, bool lock, bool enabled,
          const records::ConfigRecord& config = records::DeliveredConfigRecord())
      : source(std::move(keys)),
        chosen(RunInstructorMenu(DemoMenuPage(), config, lock, enabled, source)) {}
  ScriptedKeys source;
  std::optional<Entry> chosen;
};

TEST(InstructorMenu, KeysChooseAnEntryOrNone) {
  struct Case {
    std::vector<std::string> keys;
    bool lock, enabled;
    std::optional<Entry> chosen;
  };
  const Case cases[] = {
      {{"Down", "Enter"}, false, true, Entry::kShowFieldHelp},
      {{"Enter"}, false, true, Entry::kRecordPage},
      {{"Esc"}, false, true, std::nullopt},
      {{"Up", "Enter"}, false, true, Entry::kDisableHelp},  // round to the last
      {{"Up", "Enter"}, false, false, Entry::kEnableHelp},
      {{"Down", "Down", "Space", "Enter"}, false, true, Entry::kAddField},
      {{"w"}, false, true, Entry::kWhereIsHelp},  // its capital letter, in either case
      {{"E"}, false, false, Entry::kEnableHelp},
      {{"Down", "Enter"}, true, true, Entry::kWhereIsHelp},
      {{"Down", "Down", "Enter"}, true, false, Entry::kShowFieldHelp},
      // The letters of entries the menu does not offer ring and choose nothing.
      {{"R", "D", "Esc"}, true, true, std::nullopt},
      {{"E", "Esc"}, false, true, std::nullopt},
      {{"D", "Esc"}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.keys) << (c.lock ? " locked" : "")
                                    << (c.enabled ? " enabled" : " disabled"));
    MenuRun run(c.keys, c.lock, c.enabled);
    EXPECT_EQ(run.chosen, c.chosen);
    // Every key was one wait, and the menu asked for none after the last.
    EXPECT_TRUE(run.source.AllTaken());
    EXPECT_EQ(run.source.waits, static_cast<int>(c.keys.size()));
  }
}

TEST(InstructorMenu, TheSourceClosingItChoosesNothing) {
  MenuRun run({"Down"}, false, true);
  EXPECT_EQ(run.chosen, std::nullopt);
  EXPECT_EQ(run.source.waits, 2);
}

TEST(InstructorMenu, OffersTheEntriesTheLockAndTheHelpStateAllow) {
  const std::vector<std::string> all = {"Record this page", "Show field help",
                                        "Where is help",    "Add a field at the cursor",
                                        "Disable help",     "Enable help"};
  struct Case {
    bool lock, enabled;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {false, true, {all[0], all[1], all[2], all[3], all[4]}},
      {false, false, {all[0], all[1], all[2], all[3], all[5]}},
      {true, true, {all[1], all[2]}},
      {true, false, {all[1], all[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.lock ? "locked" : "unlocked") << (c.enabled ? ", enabled" : ", disabled"));
    MenuRun run({"Esc"}, c.lock, c.enabled);
    ASSERT_EQ(run.source.shown.size(), 1u);
    const vpc::ScreenShot shot = ShotOf(run.source.shown[0]);
    for (const std::string& entry : all) {
      const bool offered = std::find(c.offered.begin(), c.offered.end(), entry) != c.offered.end();
      EXPECT_EQ(test::Shows(shot, entry), offered) << entry;
    }
  }
}

TEST(InstructorMenu, ShowsEachChangedScreenInTheMessageBoxColoursOverTheImage) {
  // X rings and changes nothing; Down moves the highlight.
  MenuRun run({"X", "Down", "Esc"}, false, true, OwnColours());
  EXPECT_EQ(run.chosen, std::nullopt);
  EXPECT_GE(run.source.bells, 1);
  ASSERT_EQ(run.source.shown.size(), 2u) << "a screen shown again though nothing changed";

  // Five entries of at most 25 characters, centred: rows 10 to 16, columns
  // 28 to 54, the first entry highlighted at first and then the second.
  constexpr int kTop = 10, kLeft = 28, kBottom = 16, kRight = 54;
  constexpr uint8_t kText = 0x4F, kHighlight = 0x74, kFrame = 0x2A;
  const PcImage image = DemoMenuPage();
  for (size_t at = 0; at < 2; ++at) {
    SCOPED_TRACE(testing::Message() << "screen " << at);
    const PcImage& shown = run.source.shown[at];
    EXPECT_FALSE(shown.cursor_visible);
    EXPECT_EQ(shown.AttrAt(kTop, kLeft), kFrame);
    EXPECT_EQ(shown.AttrAt(kBottom, kRight), kFrame);
    for (int item = 1; item <= 5; ++item) {
      EXPECT_EQ(shown.AttrAt(kTop + item, kLeft + 1),
                item == static_cast<int>(at) + 1 ? kHighlight : kText)
          << "entry " << item;
    }
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (row >= kTop && row <= kBottom && col >= kLeft && col <= kRight) continue;
        ASSERT_EQ(shown.CharAt(row, col), image.CharAt(row, col)) << row << ", " << col;
        ASSERT_EQ(shown.AttrAt(row, col), image.AttrAt(row, col)) << row << ", " << col;
      }
    }
  }
}

TEST(InstructorMenu, MovedWithTheStarKeyWhileItsWaitsStillTakeTheSourcesKeys) {
  MenuRun run({"*", "Right", "Right", "Enter", "Down", "Enter"}, false, true);
  // The end of a move steps the highlight on, as in every pick menu.
  EXPECT_EQ(run.chosen, Entry::kWhereIsHelp);
  EXPECT_TRUE(run.source.AllTaken());
  ASSERT_FALSE(run.source.shown.empty());
  const PcImage& last = run.source.shown.back();
  // The frame's corner two columns right of where it opened, at (10, 28).
  EXPECT_EQ(last.CharAt(10, 30), 0xD5);
}

TEST(InstructorMenu, OverADemoPage) {
  MenuRun unlocked({"Down", "Esc"}, false, true);
  ASSERT_EQ(unlocked.source.shown.size(), 2u);
  test::ExpectGoldenScreen(ShotOf(unlocked.source.shown[1]), "popup_instructor_menu");
  MenuRun locked({"Esc"}, true, true);
  ASSERT_EQ(locked.source.shown.size(), 1u);
  test::ExpectGoldenScreen(ShotOf(locked.source.shown[0]), "popup_instructor_menu_locked");
}

}  // namespace
}  // namespace vantorel::popup
