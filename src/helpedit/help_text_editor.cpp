#include "helpedit/help_text_editor.hpp"

#include <algorithm>
#include <string>

#include "helpedit/colour_dialog.hpp"
#include "helpedit/editor_key_help.hpp"
#include "helpedit/help_editor_state.hpp"
#include "helpedit/help_lines.hpp"
#include "helpedit/help_window.hpp"
#include "helpedit/line_editor.hpp"
#include "menus/window_mover.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::HelpTextRecord;

constexpr uint8_t kLineLength = HelpLines::kLength;

// The keys that end a line edit here, beside Enter. Backspace and Esc are
// plain keys; the others are the scan codes of extended keys, so the space
// bar types a space while Alt-D, whose scan code is 32 too, ends the edit.
const KeySet& EndKeys() {
  static const KeySet keys = MakeKeySet(
      {keys::kBackspace, keys::kEsc, keys::kAltDScan, keys::kAltXScan, keys::kHomeScan,
       keys::kUpScan, keys::kLeftScan, keys::kRightScan, keys::kDownScan, keys::kAltEqualsScan});
  return keys;
}

const KeySet& TypedKeys() {
  static const KeySet keys = [] {
    KeySet set;
    for (int c = 32; c <= 127; ++c) set.set(static_cast<size_t>(c));
    return set;
  }();
  return keys;
}

// One editing of a help text in its window, from opening to closing.
class HelpWindowEditor {
 public:
  HelpWindowEditor(Services& services, HelpEditorState& help_editor, HelpTextRecord& record)
      : services_(services),
        record_(record),
        lines_(record),
        last_key_(help_editor.last_key),
        window_row_(HelpWindowRow(services.screen, record.WindowRow)),
        window_column_(HelpWindowColumn(services.screen, record.WindowColumn)) {}

  void Run() {
    if (!Open()) return;
    EditUntilDone();
    Close();
  }

 private:
  // False when the window stack refused the window; its box has told the
  // user why, and the record is left as it was but for its size.
  bool Open() {
    // The help is always shown in a window of this size, whatever the file
    // held. Set before the window is asked for, so that a record saved after
    // a refused window carries it too: no file gets another size.
    record_.WindowHeight = kHelpWindowHeight;
    record_.WindowWidth = kHelpWindowWidth;
    if (!OpenHelpWindow(services_.windows, record_, window_row_, window_column_)) return false;
    Redraw();
    Screen& screen = services_.screen;
    saved_cursor_shape_ = screen.cursor().Shape();
    screen.cursor().SetShape(screen.state().UnderlineCursor);
    return true;
  }

  void Redraw() { DrawHelpLines(services_.screen, services_.windows.CurrentWindow(), lines_); }

  void EditUntilDone() {
    for (;;) {
      // After Enter the next line starts at its beginning and keys typed
      // meanwhile go on into it; after any other key they are dropped.
      if (last_key_ == keys::kEnter) {
        cursor_column_ = 1;
      } else {
        services_.keys.FlushKeyboard();
      }
      std::string text = lines_[current_line_];
      EditCurrentLine(text);
      while (last_key_ == keys::kEsc) {
        ShowEditorKeyHelp(services_.messages, services_.keys);
        EditCurrentLine(text);
      }
      lines_.Set(current_line_, text);
      if (last_key_ == keys::kAltXScan) return;
      FollowKey(text);
    }
  }

  void EditCurrentLine(std::string& text) {
    EditLine(services_, 1, static_cast<uint8_t>(current_line_ - HelpLines::kFirst + 1), text,
             kLineLength, TypedKeys(), EndKeys(), kLineModePlain, cursor_column_, last_key_);
  }

  // What the key that ended the line edit asks for; `text` is the line as
  // the edit left it.
  void FollowKey(const std::string& text) {
    switch (last_key_) {
      case keys::kUpScan:
        LineUp();
        break;
      case keys::kDownScan:
        LineDown();
        break;
      case keys::kRightScan:  // Right or a character at the last column
        LineDown();
        cursor_column_ = 1;
        break;
      case keys::kLeftScan:
      case keys::kBackspace:  // at the first column: on after the line above
        LineUp();
        cursor_column_ =
            static_cast<uint8_t>(std::min<size_t>(lines_[current_line_].size() + 1, kLineLength));
        break;
      case keys::kEnter:
        LineDown();
        if (current_line_ < HelpLines::kLast) {
          lines_.SplitInto(current_line_, text, cursor_column_);
          Redraw();
        }
        break;
      case keys::kHomeScan:  // at the first column
        current_line_ = HelpLines::kFirst;
        break;
      case keys::kAltDScan:
        lines_.Delete(current_line_);
        Redraw();
        break;
      case keys::kAltEqualsScan:
        services_.keys.Beep();
        WindowMover(services_).MoveWindowByKeys(window_row_, window_column_);
        services_.keys.Beep();
        break;
      default:
        break;
    }
  }

  void LineUp() {
    if (current_line_ > HelpLines::kFirst) {
      --current_line_;
    } else {
      services_.keys.Beep();
    }
  }
  void LineDown() {
    if (current_line_ < HelpLines::kLast) {
      ++current_line_;
    } else {
      services_.keys.Beep();
    }
  }

  void Close() {
    HelpTextRecord& r = record_;
    r.LineCount = lines_.LineCount();
    // The place the author saw the window at, moved or not: where it was
    // shown is what the author approved, and a stored place that did not
    // fit this screen was never seen.
    r.WindowRow = window_row_;
    r.WindowColumn = window_column_;
    lines_.StoreIn(r);
    ChooseColours(services_.screen, services_.keys, r.WindowRow, r.WindowColumn, r.WindowHeight,
                  r.WindowWidth, r.TextForeground, r.TextBackground, r.FrameForeground,
                  r.FrameBackground);
    services_.windows.CloseWindow();
    services_.screen.cursor().SetShape(saved_cursor_shape_);
  }

  Services& services_;
  HelpTextRecord& record_;
  HelpLines lines_;
  // Kept in the help editor's state: the next editing starts knowing how
  // this one ended.
  uint8_t& last_key_;
  uint8_t window_row_;
  uint8_t window_column_;
  int current_line_ = HelpLines::kFirst;
  uint8_t cursor_column_ = 1;
  uint16_t saved_cursor_shape_ = 0;
};

}  // namespace

void EditHelpText(Services& services, HelpEditorState& help_editor, HelpTextRecord& record) {
  HelpWindowEditor(services, help_editor, record).Run();
}

}  // namespace vantorel::vlu
