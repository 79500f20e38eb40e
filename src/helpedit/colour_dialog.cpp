#include "helpedit/colour_dialog.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/runtime/console.hpp"
#include "screen/colour_tables.hpp"
#include "screen/fit_on_screen.hpp"
#include "screen/frame_styles.hpp"
#include "screen/screen.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/text_services.hpp"

namespace vantorel::vlu {
namespace {

// The dialog box stands three rows below the window's top, always at the
// same column, so that it covers the help window's text wherever it is.
constexpr uint8_t kBoxRowsBelowWindowTop = 3;
constexpr uint8_t kBoxLeft = 29;
constexpr uint8_t kBoxHeight = 8;
constexpr uint8_t kBoxWidth = 22;

constexpr std::array<std::string_view, 6> kBoxLines = {
    "==COLOR ATTRIBUTES==", "1:= Text Foreground.", "2:= Text Background.",
    "3:= Brdr Foreground.", "4:= Brdr Background.", "`Y':= All finished.",
};

// The position (1-based) of the first entry holding `colour`; a colour the
// table lacks counts as its last position, so the next step starts over.
template <size_t N>
size_t PositionOf(const ColourTable<N>& table, uint8_t colour) {
  for (size_t position = 1; position <= N; ++position) {
    if (table[position] == colour) return position;
  }
  return N;
}

// One colour of the window with its place in its table.
template <size_t N>
struct CycledColour {
  CycledColour(const ColourTable<N>& table, uint8_t& colour)
      : table(table), colour(colour), position(PositionOf(table, colour)) {}

  void Step() {
    position = position == N ? 1 : position + 1;
    colour = table[position];
  }

  const ColourTable<N>& table;
  uint8_t& colour;
  size_t position;
};

AttrWord Attribute(uint8_t fore, uint8_t back) {
  return static_cast<AttrWord>(static_cast<uint8_t>(fore + back));
}

// Paints the part of a rectangle that lies on the screen: a window the
// caller placed partly off it must not have cells painted on other rows or
// outside the screen, which nothing would give back.
void PaintOnScreen(Screen& screen, int row, int column, int height, int width, AttrWord attr) {
  const int rows = screen.state().ScreenRows;
  const int columns = screen.state().ScreenCols;
  const int top = std::max(row, 1);
  const int left = std::max(column, 1);
  const int bottom = std::min(row + height - 1, rows);
  const int right = std::min(column + width - 1, columns);
  if (top > bottom || left > right) return;
  screen.PaintRegion(static_cast<uint8_t>(top), static_cast<uint8_t>(left),
                     static_cast<uint8_t>(bottom - top + 1), static_cast<uint8_t>(right - left + 1),
                     attr);
}

// Gives the window its colours again without touching its characters: the
// frame attribute on its four edges, the text attribute inside. A window
// too thin to have an inside is all text.
void RepaintWindow(Screen& screen, int row, int column, int height, int width, AttrWord text_attr,
                   AttrWord frame_attr) {
  if (height < 2 || width < 2) {
    PaintOnScreen(screen, row, column, height, width, text_attr);
    return;
  }
  const int bottom = row + height - 1;
  const int right = column + width - 1;
  PaintOnScreen(screen, row, column, 1, width, frame_attr);
  PaintOnScreen(screen, row, column, height, 1, frame_attr);
  PaintOnScreen(screen, row, right, height, 1, frame_attr);
  PaintOnScreen(screen, bottom, column, 1, width, frame_attr);
  PaintOnScreen(screen, row + 1, column + 1, height - 2, width - 2, text_attr);
}

bool IsDialogKey(uint8_t key) {
  return (key >= '1' && key <= '4') || key == 'Y';
}

// Shows the dialog box in the colours chosen so far and waits for one of
// its keys; every other key beeps. The screen under the box is given back
// before the key is answered, so the caller repaints a clean window.
uint8_t AskDialogKey(Screen& screen, KeyboardServices& keys, uint8_t window_row, AttrWord text_attr,
                     AttrWord frame_attr) {
  // Below a window low on the screen the box moves up as far as it must to
  // lie whole on the screen, so that all of it is given back.
  const uint8_t top =
      FitOnScreen(window_row + kBoxRowsBelowWindowTop, kBoxHeight, screen.state().ScreenRows);
  const uint8_t left = FitOnScreen(kBoxLeft, kBoxWidth, screen.state().ScreenCols);
  std::array<uint8_t, Screen::RegionBytes(kBoxHeight, kBoxWidth)> under{};
  screen.SaveRegion(top, left, kBoxHeight, kBoxWidth, under);
  DrawBox(screen, top, left, kBoxHeight, kBoxWidth, text_attr, frame_attr,
          kDoubleTopSingleSideFrame);
  for (size_t i = 0; i < kBoxLines.size(); ++i) {
    screen.WriteText(static_cast<uint8_t>(top + 1 + i), static_cast<uint8_t>(left + 1), kCharsOnly,
                     kBoxLines[i]);
  }

  keys.FlushKeyboard();
  for (;;) {
    const uint8_t key = UpperCaseChar(keys.console().ReadKey());
    // The flush also drops the scan code of an extended key, whose 0 has
    // just been read: function and cursor keys beep once.
    keys.FlushKeyboard();
    if (IsDialogKey(key)) {
      screen.RestoreRegion(top, left, kBoxHeight, kBoxWidth, under);
      return key;
    }
    keys.Beep();
  }
}

}  // namespace

void ChooseColours(Screen& screen, KeyboardServices& keys, uint8_t row, uint8_t column,
                   uint8_t height, uint8_t width, uint8_t& text_fore, uint8_t& text_back,
                   uint8_t& frame_fore, uint8_t& frame_back) {
  CycledColour text_foreground(ForegroundColours, text_fore);
  CycledColour text_background(BackgroundColours, text_back);
  CycledColour frame_foreground(ForegroundColours, frame_fore);
  CycledColour frame_background(BackgroundColours, frame_back);

  for (;;) {
    const uint8_t key = AskDialogKey(screen, keys, row, Attribute(text_fore, text_back),
                                     Attribute(frame_fore, frame_back));
    switch (key) {
      case '1':
        text_foreground.Step();
        break;
      case '2':
        text_background.Step();
        break;
      case '3':
        frame_foreground.Step();
        break;
      case '4':
        frame_background.Step();
        break;
      default:
        return;  // Y
    }
    RepaintWindow(screen, row, column, height, width, Attribute(text_fore, text_back),
                  Attribute(frame_fore, frame_back));
  }
}

}  // namespace vantorel::vlu
