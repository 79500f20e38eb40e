#include "helpedit/line_editor.hpp"

#include "helpedit/edited_line.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/key_codes.hpp"
#include "shell/services.hpp"
#include "shell/text_services.hpp"

namespace vantorel::vlu {
namespace {

// The line editor's own beep: shorter than the shell's, and it throws the
// type-ahead away, so a key pressed during it is lost.
constexpr uint32_t kLineBeepHz = 880;
constexpr uint32_t kLineBeepMs = 90;

// Columns and rows of the screen are bytes; a place beyond them is off screen.
constexpr int kLastScreenPlace = 255;

// One call of the line editor: the field's place, the sets it was handed and
// the working state of its key loop.
class LineEdit {
 public:
  LineEdit(Services& services, uint8_t column, uint8_t row, std::string_view text,
           uint8_t max_length, const KeySet& allowed, const KeySet& end_keys, uint8_t mode)
      : services_(services),
        console_(services.keys.console()),
        line_(text),
        field_column_(column),
        field_row_(row),
        max_length_(max_length),
        allowed_(allowed),
        end_keys_(end_keys),
        upper_case_(mode == kLineModeUpperCase),
        dot_ends_(mode == kLineModeDotEnds) {
    // The field lies in the inside of the current window: a framed window's
    // inside starts one cell in from its corner.
    const WindowRecord& window = services.windows.CurrentWindow();
    const int frame = window.Style == 0 ? 0 : 1;
    screen_row_ = window.Top + frame + row - 1;
    screen_column_ = window.Left + frame + column - 1;
  }

  // The whole line at the field's place, characters only.
  void ShowLine() { WriteAt(1, line_.text()); }

  // Edits from `cursor` until a key ends the edit; `previous_key` is the key
  // handled before this call, for the End-twice rule. Answers the key that
  // ended the edit and leaves the working column in `cursor`.
  uint8_t Run(uint8_t& cursor, uint8_t previous_key) {
    column_ = cursor;
    previous_key_ = previous_key;
    while (!done_) HandleNextKey();
    cursor = static_cast<uint8_t>(column_);
    return current_key_;
  }

  // The text with its trailing spaces cut off.
  std::string FinishedText() {
    line_.CutTrailingSpaces(max_length_);
    return line_.text();
  }

 private:
  void HandleNextKey() {
    if (column_ < 1) {
      column_ = 1;
      Beep();
    } else if (column_ > max_length_) {
      column_ = max_length_;
      Beep();
    }
    PlaceCursor();
    const uint8_t code = ReadCode();
    if (code == 0 || code == keys::kEsc) {
      HandleExtendedKey(code);
    } else {
      HandlePlainKey(code);
    }
  }

  void HandleExtendedKey(uint8_t first_code) {
    // A lone Esc ends the edit where the caller lets it; an Esc with a code
    // already behind it, or one the caller does not take, introduces a scan
    // code as the 0 of an extended key does.
    if (first_code == keys::kEsc && !console_.KeyPressed() && end_keys_.test(keys::kEsc)) {
      current_key_ = keys::kEsc;
      done_ = true;
      return;
    }
    const uint8_t scan = ReadCode();
    current_key_ = scan;
    const bool is_exit_key = end_keys_.test(scan);
    switch (scan) {
      case keys::kShiftTabScan:
      case keys::kLeftScan:
      case keys::kRightScan:
      case keys::kHomeScan:
      case keys::kEndScan:
        MoveByKey(scan, is_exit_key);
        break;
      case keys::kInsScan:
        if (line_.InsertSpaceAt(column_, max_length_)) {
          ShowLine();
        } else {
          Beep();
        }
        break;
      case keys::kDelScan:
        line_.DeleteAt(column_);
        ShowLine();
        break;
      default:
        EndOrBeep(is_exit_key);
        break;
    }
    previous_key_ = scan;
  }

  // The keys that move the cursor along the line, or end the edit where the
  // caller lets them and the cursor can go no further.
  void MoveByKey(uint8_t scan, bool is_exit_key) {
    switch (scan) {
      case keys::kShiftTabScan:
        // Brought back to column 1, with a beep, at the next turn.
        column_ -= 10;
        break;
      case keys::kLeftScan:
        if (column_ > 1) {
          --column_;
        } else {
          EndOrBeep(is_exit_key);
        }
        break;
      case keys::kRightScan:
        if (column_ < max_length_) {
          ++column_;
        } else {
          EndOrBeep(is_exit_key);
        }
        break;
      case keys::kHomeScan:
        if (column_ == 1 && is_exit_key) {
          done_ = true;
        } else {
          column_ = 1;
        }
        break;
      case keys::kEndScan:
        if (is_exit_key && previous_key_ == keys::kEndScan) {
          done_ = true;
        } else {
          column_ = line_.CutTrailingSpaces(max_length_);
        }
        break;
      default:
        break;
    }
  }

  void HandlePlainKey(uint8_t code) {
    current_key_ = code;
    switch (code) {
      case keys::kBackspace:
        if (column_ > 1) {
          line_.DeleteAt(column_ - 1);
          ShowLine();
          --column_;
        } else {
          EndOrBeep(end_keys_.test(keys::kBackspace));
        }
        break;
      case keys::kTab:
        if (column_ < max_length_ - 10) {
          column_ += 10;
        } else if (end_keys_.test(keys::kTab)) {
          done_ = true;
        } else {
          column_ = max_length_;
          Beep();
        }
        break;
      case keys::kEnter:
        done_ = true;
        break;
      default:
        if (allowed_.test(code)) {
          TypeCharacter(upper_case_ ? UpperCaseChar(code) : code);
        } else if (code == '.' && dot_ends_) {
          done_ = true;
        } else {
          Beep();
        }
        break;
    }
    previous_key_ = 0;
  }

  void TypeCharacter(uint8_t ch) {
    const char typed = static_cast<char>(ch);
    WriteAt(column_, std::string_view(&typed, 1));
    line_.Store(column_, typed);
    ++column_;
    // Typing past the field's last column counts as Right pressed there,
    // so a caller that takes Right can carry on in the next line.
    if (column_ > max_length_ && end_keys_.test(keys::kRightScan)) {
      done_ = true;
      current_key_ = keys::kRightScan;
      column_ = max_length_;
    }
  }

  void EndOrBeep(bool ends) {
    if (ends) {
      done_ = true;
    } else {
      Beep();
    }
  }

  void Beep() {
    console_.Sound(kLineBeepHz);
    console_.Delay(kLineBeepMs);
    console_.NoSound();
    while (console_.KeyPressed()) console_.ReadKey();
  }

  // Waits by polling for a key and reads its first code; the machine's
  // waiting rule keeps the poll from spinning.
  uint8_t ReadCode() {
    while (!console_.KeyPressed()) {
    }
    return console_.ReadKey();
  }

  // The hardware cursor on the working column's cell, placed through the
  // console, whose window is the current window's inside.
  void PlaceCursor() {
    const int x = field_column_ + column_ - 1;
    if (x <= kLastScreenPlace) console_.GotoXY(static_cast<uint8_t>(x), field_row_);
  }

  // `text` from position `at` of the field on, characters only.
  void WriteAt(int at, std::string_view text) {
    const int column = screen_column_ + at - 1;
    if (screen_row_ > kLastScreenPlace || column > kLastScreenPlace) return;
    services_.screen.WriteText(static_cast<uint8_t>(screen_row_), static_cast<uint8_t>(column),
                               kCharsOnly, text);
  }

  Services& services_;
  vpc::Console& console_;
  EditedLine line_;
  uint8_t field_column_;
  uint8_t field_row_;
  int max_length_;
  KeySet allowed_;
  KeySet end_keys_;
  bool upper_case_;
  bool dot_ends_;
  int screen_row_ = 1;
  int screen_column_ = 1;

  int column_ = 1;
  uint8_t current_key_ = 0;
  uint8_t previous_key_ = 0;
  bool done_ = false;
};

}  // namespace

void EditLine(Services& services, uint8_t column, uint8_t row, std::string& text,
              uint8_t max_length, const KeySet& allowed, const KeySet& end_keys, uint8_t mode,
              uint8_t& cursor, uint8_t& key) {
  LineEdit edit(services, column, row, text, max_length, allowed, end_keys, mode);
  edit.ShowLine();
  if (key == kLineShowOnly) return;
  key = edit.Run(cursor, key);
  text = edit.FinishedText();
}

}  // namespace vantorel::vlu
