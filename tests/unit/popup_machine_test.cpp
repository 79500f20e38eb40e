// The popup machine: an image loaded into video memory and read back at
// any size, the cursor, the key waits that go to the key source and the
// waits that nothing could end.
#include "popup/popup_machine.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/key_strokes.hpp"
#include "platform/runtime/console.hpp"
#include "popup/pc_image.hpp"
#include "screen/screen.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/timer_services.hpp"

namespace vantorel::popup {
namespace {

// Neighbouring cells differ, and so do images of other seeds.
PcImage Patterned(int rows, int columns, int seed = 1) {
  PcImage image = PcImage::Blank(rows, columns);
  for (size_t i = 0; i < image.cells.size(); i += 2) {
    image.cells[i] = static_cast<uint8_t>(0x21 + (i / 2 * 7 + seed) % 94);
    image.cells[i + 1] = static_cast<uint8_t>(1 + (i / 2 * 3 + seed) % 0xFF);
  }
  return image;
}

// Typed characters, one a wait; then the popup is closed.
class Typed : public KeySource {
 public:
  explicit Typed(std::string text) : text_(std::move(text)) {}
  void ShowImage(const PcImage& image) override { shown.push_back(image); }
  std::vector<vpc::KeyEvent> NextKey() override {
    if (next_ == text_.size()) return {};
    return vpc::StrokeEvents(*vpc::StrokeForAscii(static_cast<uint8_t>(text_[next_++])));
  }
  void Bell() override { ++bells; }

  std::vector<PcImage> shown;
  int bells = 0;

 private:
  std::string text_;
  size_t next_ = 0;
};

TEST(PopupMachine, GivesBackTheImageItWasLoadedWithAtAnySize) {
  struct Case {
    int rows, columns;
  };
  // Rows beyond what video memory holds and columns past 80 are kept
  // outside the machine; the rest goes through video memory.
  for (const Case c : {Case{25, 80}, Case{1, 1}, Case{10, 40}, Case{50, 80}, Case{30, 132},
                       Case{PopupMachine::kMaxRows + 6, 80}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
    PcImage image = Patterned(c.rows, c.columns);
    image.cursor_row = c.rows;
    image.cursor_column = c.columns;
    image.cursor_visible = false;
    PopupMachine machine(image);
    EXPECT_EQ(machine.Image(), image);
    EXPECT_EQ(machine.services().screen.state().ScreenRows,
              std::min(c.rows, PopupMachine::kMaxRows));
    EXPECT_EQ(machine.services().screen.state().ScreenCols, 80);
  }
}

TEST(PopupMachine, ReadsWhatTheUtilitysCodeDrewAndKeepsTheLoadedCursorForDrawnCells) {
  PcImage image = Patterned(25, 80);
  image.cursor_row = 4;
  image.cursor_column = 9;
  PopupMachine machine(image);
  machine.services().screen.WriteText(20, 70, 0x1E, "drawn");
  machine.services().screen.cursor().SetPos(2, 2);
  PcImage expected = image;
  for (int i = 0; i < 5; ++i) {
    expected.cells[expected.Index(20, 70 + i)] = static_cast<uint8_t>("drawn"[i]);
    expected.cells[expected.Index(20, 70 + i) + 1] = 0x1E;
  }
  EXPECT_EQ(machine.DrawnCells(), expected);
  const PcImage now = machine.Image();
  EXPECT_EQ(now.cells, expected.cells);
  EXPECT_EQ(now.cursor_row, 2);
  EXPECT_EQ(now.cursor_column, 2);
}

TEST(PopupMachine, RefusesAnImageWhoseCellsDoNotMatchItsSize) {
  PcImage image = Patterned(25, 80);
  image.cells.pop_back();
  EXPECT_THROW(PopupMachine{image}, std::invalid_argument);
  EXPECT_THROW(PopupMachine{PcImage::Blank(0, 80)}, std::invalid_argument);
}

TEST(PopupMachine, KeyWaitsTakeTheSourcesKeysAndShowOnlyAChangedScreen) {
  PopupMachine machine(Patterned(25, 80));
  Typed keys("abc");
  vpc::Console& console = machine.services().keys.console();
  std::string read;
  const bool ended = machine.Run(keys, [&] {
    read += static_cast<char>(console.ReadKey());  // nothing drawn yet: nothing shown
    machine.services().screen.WriteText(1, 1, 0x07, "x");
    read += static_cast<char>(console.ReadKey());
    console.Write("\a");  // rings, draws nothing
    read += static_cast<char>(console.ReadKey());
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(read, "abc");
  ASSERT_EQ(keys.shown.size(), 1u);
  EXPECT_EQ(keys.shown[0].CharAt(1, 1), 'x');
  EXPECT_EQ(keys.bells, 1);
}

TEST(PopupMachine, TheSourceClosingThePopupLeavesItWhereItWaited) {
  PopupMachine machine(Patterned(25, 80));
  Typed keys("a");
  int keys_read = 0;
  const bool ended = machine.Run(keys, [&] {
    for (;;) {
      machine.services().keys.console().ReadKey();
      ++keys_read;
    }
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(keys_read, 1);
}

// A host that ends while the popup waits, as at a signal.
class Ending : public KeySource {
 public:
  void ShowImage(const PcImage&) override {}
  std::vector<vpc::KeyEvent> NextKey() override { throw vpc::HostEnd{15}; }
};

TEST(PopupMachine, TheHostsEndReachesThePopupsCaller) {
  PopupMachine machine(Patterned(25, 80));
  Ending keys;
  try {
    machine.Run(keys, [&] { machine.services().keys.console().ReadKey(); });
    ADD_FAILURE() << "the popup went on";
  } catch (const vpc::HostEnd& end) {
    EXPECT_EQ(end.signal, 15);
  }
}

TEST(PopupMachine, AWaitNothingCouldEndIsABrokenInvariant) {
  PopupMachine machine(Patterned(25, 80));
  // A key wait outside Run has no key source.
  EXPECT_THROW(machine.services().keys.console().ReadKey(), std::logic_error);
  // A wait on the clock alone would spin through virtual time for ever.
  Typed keys("");
  EXPECT_THROW(machine.Run(keys,
                           [&] {
                             vlu::TimerServices& timers = machine.services().timers;
                             for (;;) timers.ReadTimerTicks();
                           }),
               std::logic_error);
}

}  // namespace
}  // namespace vantorel::popup
