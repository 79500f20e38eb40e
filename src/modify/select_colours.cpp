#include "modify/select_colours.hpp"

#include <string_view>

#include "helpedit/colour_dialog.hpp"
#include "records/config_record.hpp"
#include "screen/screen.hpp"
#include "shell/message_box.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "title/title_background.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kNewHelpColoursLine =
    "    Select default colors for help screens you create.     ";
constexpr std::string_view kMenuColoursFirstLine = "Select colors for Vantorels";
constexpr std::string_view kMenuColoursSecondLine = "menus and general help screens.";
// The second box stands near the top, where the colour dialog's box (three
// rows below the top of the window it colours) falls inside it.
constexpr uint8_t kMenuColoursRow = 3;
constexpr uint8_t kMenuColoursLineCount = 10;

// The first screen: a box of a new help window's height in the colours new
// help texts get, so the user sees them as a help window would show them.
void SelectNewHelpColours(Services& services) {
  MessageBox& messages = services.messages;
  vantorel::records::MessageBoxSettings& box = services.config.MessageBox;
  vantorel::records::NewHelpDefaults& help = services.config.NewHelp;

  messages.ClearMessageLines();
  messages.AddMessageLine(kNewHelpColoursLine);
  box.TextFore = help.TextForeground;
  box.TextBack = help.TextBackground;
  box.FrameFore = help.FrameForeground;
  box.FrameBack = help.FrameBackground;
  messages.OpenMessageBox(0, 0, help.WindowHeight, kHiddenCursor);
  ChooseColours(services.screen, services.keys, box.Row, box.Column, box.Height, box.Width,
                help.TextForeground, help.TextBackground, help.FrameForeground,
                help.FrameBackground);
  messages.CloseMessageBox();
}

// The second screen: the message box's own colours, changed in place, so
// the box recolours itself as they change.
void SelectMenuColours(Services& services) {
  MessageBox& messages = services.messages;
  vantorel::records::MessageBoxSettings& box = services.config.MessageBox;

  messages.ClearMessageLines();
  messages.AddMessageLine(kMenuColoursFirstLine);
  messages.AddMessageLine(kMenuColoursSecondLine);
  messages.OpenMessageBox(kMenuColoursRow, 0, kMenuColoursLineCount, kHiddenCursor);
  ChooseColours(services.screen, services.keys, box.Row, box.Column, box.Height, box.Width,
                box.TextFore, box.TextBack, box.FrameFore, box.FrameBack);
  messages.CloseMessageBox();
}

}  // namespace

void SelectColours(Services& services) {
  Screen& screen = services.screen;
  const uint8_t rows = screen.state().ScreenRows;
  const uint8_t cols = screen.state().ScreenCols;
  screen.SaveRegion(1, 1, rows, cols, services.run.WorkBuffer);
  DrawTitleBackground(screen);

  // The first screen borrows the box's colours for the new help texts'
  // ones; the copy gives the box its own back before the second screen.
  const vantorel::records::MessageBoxSettings kept = services.config.MessageBox;
  SelectNewHelpColours(services);
  services.config.MessageBox = kept;
  SelectMenuColours(services);

  screen.RestoreRegion(1, 1, rows, cols, services.run.WorkBuffer);
}

}  // namespace vantorel::vlu
