// The Instructor's windows over a hosted application, with a host screen of
// the test's own: what the menu offers, and what a popup covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosted/instructor_popups.hpp"
#include "hosted/popup_overlay.hpp"
#include "popup/message_popup.hpp"

namespace vantorel::hosted {
namespace {

using vpc::term::CellScreen;
using vpc::term::ColourDepth;

// An application's screen of blanks; the keys come from a list, and each
// overlay shown is kept as the text it shows.
class ScriptedScreen final : public apphost::HostScreen {
 public:
  // Takes the whole key script up front; NextInput hands it out one entry at a time, so an entry
  // such as "\x1b[15~" arrives as one input however many bytes it has.
  explicit ScriptedScreen(std::vector<std::string> keys) : keys_(std::move(keys)) {
    cells_.cells.resize(80 * 25);
  }
  const CellScreen& AppCells() override { return cells_; }
  ColourDepth depth() const override { return ColourDepth::k256; }
  bool colourless() const override { return false; }
  void ShowOverlay(apphost::Overlay overlay) override {
    std::string text;
    for (const auto& cell : overlay.cells) {
      // Each cell gives exactly one character, a space where the overlay has no value or the glyph
      // is not ASCII, so the text keeps the screen's layout and find() can match any label that
      // lies within one row.
      text += cell && cell->glyph < 0x80 ? static_cast<char>(cell->glyph) : ' ';
    }
    shown.push_back(text);
  }
  void CloseOverlayNow() override {}
  void RingBell() override { ++bells; }
  std::string NextInput() override {
    // With the script used up this returns an empty string at once and does not block.
    if (keys_.empty()) return {};
    std::string key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }

  std::vector<std::string> shown;
  int bells = 0;

 private:
  CellScreen cells_;
  std::vector<std::string> keys_;
};

TEST(HostedMenu, TheTraineeLockLeavesOnlyTheHelpEntries) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    vantorel::records::ConfigRecord config{};
    config.TraineeLock = locked ? 1 : 0;
    InstructorPopups::Author author;
    // The callbacks are stubs: help counts as switched on, and setting it or adding a field has no
    // effect beyond the call.
    author.help_enabled = [] { return true; };
    author.set_help_enabled = [](bool) {};
    author.add_field = [](uint8_t, int, int) { return base::Result<void, std::string>(); };
    InstructorPopups popups([] { return vantorel::records::CommRecord{}; }, author, config,
                            vpc::DriveTable());
    ScriptedScreen screen({"\x1b"});
    popups.Attach(&screen);
    popups.OnMenuKey();
    ASSERT_FALSE(screen.shown.empty());
    // The first overlay is the menu as it was drawn before the Esc was read.
    const std::string& menu = screen.shown.front();
    EXPECT_NE(menu.find("Show field help"), std::string::npos);
    EXPECT_NE(menu.find("Where is help"), std::string::npos);
    // The left side is true when the entry is absent, so one line checks both passes: absent when
    // locked, present when unlocked.
    EXPECT_EQ(menu.find("Record this page") == std::string::npos, locked);
    EXPECT_EQ(menu.find("Add a field at the cursor") == std::string::npos, locked);
    EXPECT_EQ(menu.find("Disable help") == std::string::npos, locked);
  }
}

TEST(HostedMenu, AKeyTheMenuRefusesRingsTheTerminalsBell) {
  InstructorPopups::Author author;
  author.help_enabled = [] { return true; };
  author.set_help_enabled = [](bool) {};
  author.add_field = [](uint8_t, int, int) { return base::Result<void, std::string>(); };
  InstructorPopups popups([] { return vantorel::records::CommRecord{}; }, author,
                          vantorel::records::ConfigRecord{}, vpc::DriveTable());
  // F5 is no key of the menu's; Esc then closes it.
  ScriptedScreen screen({"\x1b[15~", "\x1b"});
  popups.Attach(&screen);
  popups.OnMenuKey();
  // Two keys are read but one bell is expected, so the closing Esc must not ring.
  EXPECT_EQ(screen.bells, 1);
}

TEST(HostedOverlay, CoversOnlyTheCellsThePopupChanged) {
  CellScreen app;
  app.cells.resize(80 * 25);
  // A mark in the top row, outside the popup, which the last check expects to stay uncovered.
  app.cells[5].glyph = U'x';
  const popup::PcImage under = PcImageOf(app, ColourDepth::k256);
  const popup::PcImage drawn =
      popup::DrawMessage(under, vantorel::records::ConfigRecord{}, popup::kNoFieldHelp);
  const apphost::Overlay overlay = OverlayOf(under, drawn, ColourDepth::k256, false);
  // Stops here on a wrong size, since the loop below indexes the images by the overlay's cell
  // numbers.
  ASSERT_EQ(overlay.cells.size(), 80u * 25u);
  size_t covered = 0;
  for (size_t cell = 0; cell < overlay.cells.size(); ++cell) {
    // The images hold two entries for each cell, so cell 5 is entries 10 and 11; a change in
    // either one must put the cell in the overlay.
    const bool differs = under.cells[cell * 2] != drawn.cells[cell * 2] ||
                         under.cells[cell * 2 + 1] != drawn.cells[cell * 2 + 1];
    EXPECT_EQ(overlay.cells[cell].has_value(), differs) << cell;
    if (overlay.cells[cell]) ++covered;
  }
  // The loop would also pass if the popup drew nothing; more cells than the message has characters
  // must have changed.
  EXPECT_GT(covered, popup::kNoFieldHelp.size());
  EXPECT_FALSE(overlay.cells[5].has_value());
}

}  // namespace
}  // namespace vantorel::hosted
