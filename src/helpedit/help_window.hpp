#pragma once

#include <cstdint>

#include "helpedit/help_lines.hpp"
#include "records/help_text_record.hpp"

namespace vantorel::vlu {

class Screen;
class WindowStack;
struct WindowRecord;

// A help window always has room for all ten lines of 60 columns and its frame.
inline constexpr uint8_t kHelpWindowHeight = HelpLines::kLast + 2;
inline constexpr uint8_t kHelpWindowWidth = HelpLines::kLength + 2;

// Where a help window whose record stores `stored` opens on this screen: a
// file may hold any place (one made on a screen with more rows, or bytes no
// screen has), and the window opens where it lies whole, moved in from the
// stored place no further than it must; the colour dialog's box, three rows
// below the window's top at column 29, then lies on it too. The window
// stack draws wherever it is told, so a place off the screen would wrap
// its frame onto other rows and leave cells behind.
[[nodiscard]] uint8_t HelpWindowRow(const Screen& screen, uint8_t stored);
[[nodiscard]] uint8_t HelpWindowColumn(const Screen& screen, uint8_t stored);

// Opens the help window of `record` at `row`, `column` on the stack, in the
// record's colours and frame style 4, with its title centred in the top
// edge and the key hint in the bottom edge; its inside is not drawn yet.
// False when the stack refused the window (its box has been shown).
[[nodiscard]] bool OpenHelpWindow(WindowStack& windows,
                                  const vantorel::records::HelpTextRecord& record, uint8_t row,
                                  uint8_t column);

// The inside of `window` blanked in its text colours, then the lines
// written over it without touching those colours, line n on the inside's
// row n.
void DrawHelpLines(Screen& screen, const WindowRecord& window, const HelpLines& lines);

// The help window of `record` as the help editor opens it, lines and all:
// at the stored place moved onto the screen. False when the stack refused it.
[[nodiscard]] bool ShowHelpWindow(Screen& screen, WindowStack& windows,
                                  const vantorel::records::HelpTextRecord& record);

}  // namespace vantorel::vlu
