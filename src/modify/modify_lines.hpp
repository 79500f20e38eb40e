#pragma once

#include <string_view>

namespace vantorel::vlu {

struct Services;

// The configuration dialogue's output on the plain DOS screen, at the row
// where the DOS cursor stands and in that screen's colours: each question
// is written over the cursor's row, so successive questions replace each
// other, and only NewLine moves on to a new row. The dialogue runs before
// the window stack starts and ends the program itself, without restoring
// anything, so its lines stay on the screen (and in the terminal) after it.
class ModifyLines {
 public:
  static constexpr std::string_view kFarewell = "Thank you for trying Vantorel.";

  explicit ModifyLines(Services& services) : services_(services) {}

  // The cursor's row filled with spaces and `text` written from its column
  // 1, characters only; the cursor (and the write position) just after it.
  void ShowLine(std::string_view text);
  // The cursor's row filled with spaces, characters only; the cursor and
  // the write position at its column 1.
  void ClearLine();
  // To column 1 of the next row; on the last row the screen scrolls up one
  // row, the new bottom row taking the attribute of the cell the cursor
  // stood on.
  void NewLine();
  // Reads and throws away every waiting key: true when at least one was
  // waiting and the last of them was Esc.
  [[nodiscard]] bool EscPending();
  // The farewell over the cursor's row, the cursor shape the program found
  // at start, and the end of the program with exit code 0.
  [[noreturn]] void EndModify();

 private:
  Services& services_;
};

}  // namespace vantorel::vlu
