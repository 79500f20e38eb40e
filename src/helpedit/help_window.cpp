/*
 * Shows a help text record as a framed window. ShowHelpWindow fits the stored corner to the
 * screen, has the window stack open the box, then draws into whatever window the stack reports as
 * current, so the drawing must come after a successful open. OpenHelpWindow takes its place as
 * given, which leaves the fitting to its caller.
 */
#include "helpedit/help_window.hpp"

#include <string_view>

#include "screen/fit_on_screen.hpp"
#include "screen/frame_styles.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::HelpTextRecord;

constexpr uint8_t kHelpWindowTag = 2;
constexpr std::string_view kBottomText = " Press `Esc' key for HELP ";

// The sum is cut to a byte before it widens to the attribute word: 200 + 100 gives 44 instead of
// carrying into a higher bit.
AttrWord Attribute(uint8_t fore, uint8_t back) {
  return static_cast<AttrWord>(static_cast<uint8_t>(fore + back));
}

}  // namespace

uint8_t HelpWindowRow(const Screen& screen, uint8_t stored) {
  return FitOnScreen(stored, kHelpWindowHeight, screen.state().ScreenRows);
}

uint8_t HelpWindowColumn(const Screen& screen, uint8_t stored) {
  return FitOnScreen(stored, kHelpWindowWidth, screen.state().ScreenCols);
}

bool OpenHelpWindow(WindowStack& windows, const HelpTextRecord& record, uint8_t row,
                    uint8_t column) {
  if (!windows.OpenWindow(row, column, kHelpWindowHeight, kHelpWindowWidth,
                          Attribute(record.TextForeground, record.TextBackground),
                          Attribute(record.FrameForeground, record.FrameBackground),
                          kDoubleTopSingleSideFrame, kHelpWindowTag)) {
    return false;
  }
  windows.WindowTitle(WindowStack::kTopEdge, WindowStack::kAlignCentre, record.Title.View());
  windows.WindowTitle(WindowStack::kBottomEdge, WindowStack::kAlignLeft, kBottomText);
  return true;
}

void DrawHelpLines(Screen& screen, const WindowRecord& window, const HelpLines& lines) {
  const auto inside_top = static_cast<uint8_t>(window.Top + 1);
  const auto inside_left = static_cast<uint8_t>(window.Left + 1);
  // The fill comes first because it sets the colours that the characters-only writes below then
  // keep; done afterwards it would blank the lines. With Top 5 the first line lands in row 6.
  screen.FillRegion(inside_top, inside_left, static_cast<uint8_t>(window.Height - 2),
                    static_cast<uint8_t>(window.Width - 2), window.Attr, ' ');
  for (int n = HelpLines::kFirst; n <= HelpLines::kLast; ++n) {
    screen.WriteText(static_cast<uint8_t>(inside_top + n - HelpLines::kFirst), inside_left,
                     kCharsOnly, lines[n]);
  }
}

bool ShowHelpWindow(Screen& screen, WindowStack& windows, const HelpTextRecord& record) {
  // After a refusal the current window is not this one, so nothing may be drawn.
  if (!OpenHelpWindow(windows, record, HelpWindowRow(screen, record.WindowRow),
                      HelpWindowColumn(screen, record.WindowColumn))) {
    return false;
  }
  DrawHelpLines(screen, windows.CurrentWindow(), HelpLines(record));
  return true;
}

}  // namespace vantorel::vlu
