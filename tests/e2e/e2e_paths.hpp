#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/pty_terminal.hpp"

namespace vantorel::test {

// True when `text` (a program's output) holds `part`.
inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

inline std::string BinPath(const std::string& name) {
  return std::string(VLU_BIN_DIR) + "/" + name;
}

inline PtyOptions ProgramOptions(const std::string& program, std::vector<std::string> args = {}) {
  PtyOptions options;
  options.argv.push_back(BinPath(program));
  for (auto& a : args) options.argv.push_back(std::move(a));
  return options;
}

// The PC palette, by colour number.
constexpr uint32_t kPcPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What a cell shows: its foreground and background after reverse video.
struct ShownColours {
  uint32_t fg;
  uint32_t bg;
};
inline ShownColours Shown(const PtyTerminal::Cell& cell) {
  return cell.reverse ? ShownColours{cell.bg_rgb, cell.fg_rgb}
                      : ShownColours{cell.fg_rgb, cell.bg_rgb};
}

inline char32_t ShownChar(const PtyTerminal::Cell& cell) {
  return cell.chars.empty() ? U' ' : cell.chars[0];
}

// Where the top-left corner of a message box (its double-lined top) shows,
// 0-based; top -1 when there is none.
struct MessageBoxOnScreen {
  int top = -1;
  int left = -1;
};
inline MessageBoxOnScreen FindMessageBox(const PtyTerminal& t, int rows = 25, int columns = 80) {
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      if (ShownChar(t.CellAt(row, col)) == U'\u2552') return {row, col};
    }
  }
  return {};
}

// Answers a press-any-key box and waits for the program's end. A key that
// arrives while the box's beep still sounds is flushed, as on a PC, so the
// key is typed again (at most five times) until the program has ended.
inline std::optional<int> PressKeyUntilExit(PtyTerminal& t) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    t.Pump(std::chrono::milliseconds(200));
    t.Type("x");
    if (const std::optional<int> status = t.WaitExit(std::chrono::seconds(1))) return status;
  }
  return std::nullopt;
}

// The terminal modes that raw mode changes, compared as a whole.
inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VINTR] == b.c_cc[VINTR] &&
         a.c_cc[VQUIT] == b.c_cc[VQUIT] && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A program's end as WaitExit gives it: an exit with `code`, not a signal
// and not a wait that ran out.
inline ::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "the program did not end";
  if (!WIFEXITED(*status)) return ::testing::AssertionFailure() << "ended by status " << *status;
  if (WEXITSTATUS(*status) != code) {
    return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(*status);
  }
  return ::testing::AssertionSuccess();
}

// Out of the help editing from a field menu: Esc to the page choices, Esc,
// and Y to both questions.
inline void LeaveHelpEditing(PtyTerminal& t) {
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("PAGE CHOICES"));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Are you finished with session, Y/N?"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Are you sure about being"));
  t.Type("y");
}

// Out of the page viewer: Esc to the key list, Esc, and Y to the question.
inline void LeavePageViewing(PtyTerminal& t) {
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Quit PAGE viewing."));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Are you sure about being"));
  t.Type("y");
}

// After the program: the terminal's modes as they were, the main screen
// again and the cursor shown.
inline void ExpectTerminalGivenBack(const PtyTerminal& t) {
  EXPECT_TRUE(SameModes(t.ModesNow(), t.ModesAtStart()));
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.CursorNow().visible);
}

// The utility run behind a line the shell printed first: the options that
// print kBeforeTheProgram and then start VLU.EXE with `word` (none: empty).
inline constexpr const char* kBeforeTheProgram = "before the program";
inline PtyOptions AfterAShellLine(PtyOptions options, const std::string& word = "") {
  options.argv = {"/bin/sh", "-c",
                  std::string("printf '") + kBeforeTheProgram + "\\n'; exec \"$0\"" +
                      (word.empty() ? "" : " " + word),
                  BinPath("VLU.EXE")};
  return options;
}

// After the program: the terminal as it was before it, that shell line on
// top of an empty screen, the cursor shown, the modes as they were.
inline void ExpectTerminalAsBefore(const PtyTerminal& t) {
  ExpectTerminalGivenBack(t);
  EXPECT_EQ(t.RowText(0), kBeforeTheProgram);
  for (int row = 1; row < 25; ++row) EXPECT_EQ(t.RowText(row), "") << row;
}

}  // namespace vantorel::test
