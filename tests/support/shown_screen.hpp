#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/screen_shot.hpp"
#include "support/screen_text.hpp"
#include "title/title_background.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// The title screen's background: its banner on the top row. The title
// screen shows it, and so do the menus, the help editor and the boxes
// that stand on it.
inline bool ShowsTitleBackground(const vpc::ScreenShot& shot) {
  return shot.Text(1, 6, static_cast<int>(kTitleBanner.size())) == kTitleBanner;
}

// The help editor, by its bottom line.
inline bool ShowsHelpEditor(const vpc::ScreenShot& shot) {
  return Shows(shot, " Press `Esc' key for HELP ");
}

namespace shown_screen_detail {

// The field menu whose footer stands on some row: its page title and the
// column of its left frame ("MAIN@1"), or empty without one.
inline std::string FieldMenu(const vpc::ScreenShot& shot) {
  constexpr uint8_t kTopLeft = 0xD5, kBottomLeft = 0xD4;
  for (int bottom = 1; bottom <= shot.rows; ++bottom) {
    const size_t footer = shot.Row(bottom).find(" Esc = PAGE ");
    if (footer == std::string::npos) continue;
    for (int col = 1; col <= shot.columns; ++col) {
      if (shot.CharAt(bottom, col) != kBottomLeft) continue;
      for (int top = bottom - 1; top >= 1; --top) {
        if (shot.CharAt(top, col) != kTopLeft) continue;
        // The title stands between blanks in the top line: "╒═══ MAIN ═══╕".
        const std::string line = shot.Text(top, col, shot.columns - col + 1);
        const size_t first = line.find(' ');
        const size_t last = line.find(' ', first + 1);
        if (first == std::string::npos || last == std::string::npos) break;
        std::string menu = line.substr(first + 1, last - first - 1);
        menu += '@';
        menu += std::to_string(col);
        return menu;
      }
    }
  }
  return {};
}

}  // namespace shown_screen_detail

// What the screen shows while the program waits for a key, in a few words,
// for the flow tests that follow a run screen by screen:
//   boxes: "exchange error", "page load error", "no page to show",
//     "no pages", "no RAM disk", "files copied", "key list" (or "key list
//     without Alt-E" where the system is locked), "field hints";
//   questions: "finished?", "sure?", "new file?";
//   the help editor: "help editor", "editor key list", "colour dialog";
//   menus: "utilities menu", "page choices", "field menu MAIN@1" (the
//     field menu of page MAIN, its frame in column 1);
//   "title screen";
//   a page in the viewer: "page MAIN at 5,20" (its title, shown at row 1,
//     column 76, and the cursor's row and column);
//   "other" for anything else.
inline std::string ShownScreen(const vpc::ScreenShot& shot) {
  if (Shows(shot, "Error during schema communication.")) return "exchange error";
  if (Shows(shot, "Error during page load.")) return "page load error";
  if (Shows(shot, "Error, unable to located page.")) return "no page to show";
  if (Shows(shot, "No schema pages identified.")) return "no pages";
  if (Shows(shot, "There is no RAM disk recognized.")) return "no RAM disk";
  if (Shows(shot, " file(s) copied:")) return "files copied";
  if (Shows(shot, "Quit PAGE viewing.")) {
    return Shows(shot, "Edit file.") ? "key list" : "key list without Alt-E";
  }
  if (Shows(shot, "Are you finished with session, Y/N? ")) return "finished?";
  if (Shows(shot, "Are you sure about being")) return "sure?";
  if (Shows(shot, "Do you wish to initialize")) return "new file?";
  if (Shows(shot, "==COLOR ATTRIBUTES==")) return "colour dialog";
  if (Shows(shot, "<Alt> + `X' when you are finished.")) return "editor key list";
  if (ShowsHelpEditor(shot)) return "help editor";
  if (Shows(shot, " PAGE CHOICES ")) return "page choices";
  if (const std::string menu = shown_screen_detail::FieldMenu(shot); !menu.empty()) {
    return std::string("field menu ").append(menu);
  }
  if (Shows(shot, " UTILITIES MENU ")) return "utilities menu";
  if (ShowsTitleBackground(shot)) return "title screen";
  const std::string title = shot.Text(1, 76, 4);
  // The field hints make the page's title blink.
  if ((shot.AttrAt(1, 76) & 0x80) != 0) return "field hints";
  if (title.find(' ') == std::string::npos) {
    std::string page = "page ";
    page += title;
    page += " at ";
    page += std::to_string(shot.cursor.row + 1);
    page += ',';
    page += std::to_string(shot.cursor.column + 1);
    return page;
  }
  return "other";
}

// ShownScreen of each shot, in order.
inline std::vector<std::string> ShownScreens(const std::vector<vpc::ScreenShot>& shots) {
  std::vector<std::string> shown;
  for (const vpc::ScreenShot& shot : shots) shown.push_back(ShownScreen(shot));
  return shown;
}

}  // namespace vantorel::test
