// The terminal front-end draws video memory: the probe program fills the
// screen with every character and attribute, and the emulated terminal must
// show it cell for cell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "e2e_paths.hpp"
#include "platform/pc/cp437.hpp"
#include "probe/probe_pattern.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

bool ShowsProbeScreen(const PtyTerminal& t) {
  return ShownChar(t.CellAt(0, 1)) == U'\u263A' && ShownChar(t.CellAt(24, 0)) == U'\u2554';
}

bool Blinking(const ProbeCell& cell) {
  return cell.attr & 0x80;
}

TEST(TerminalScreen, EveryCellShowsItsCharacterAndPcColoursInDirectColour) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"screen"}));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); })) << t.RowText(0);
  ASSERT_TRUE(t.AltScreen());
  for (int row = 0; row < kProbeRows; ++row) {
    for (int col = 0; col < kProbeColumns; ++col) {
      const ProbeCell want = ProbeCellAt(row, col);
      const PtyTerminal::Cell got = t.CellAt(row, col);
      const ShownColours shown = Shown(got);
      EXPECT_EQ(shown.bg, kPcPalette[want.attr >> 4 & 7]) << row << "," << col;
      if (Blinking(want)) continue;  // in either phase; see the blink test
      EXPECT_EQ(ShownChar(got), vpc::Cp437ToUnicode(want.ch)) << row << "," << col;
      EXPECT_EQ(shown.fg, kPcPalette[want.attr & 15]) << row << "," << col;
    }
  }
  // Brown is brown, not the dark yellow of terminal themes.
  EXPECT_EQ(Shown(t.CellAt(8 + 1, 6)).fg, 0xAA5500u);
  const PtyTerminal::Cursor cursor = t.CursorNow();
  EXPECT_EQ(cursor.row, kProbeCursorRow);
  EXPECT_EQ(cursor.col, kProbeCursorColumn);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shape, 1);  // a block, as the probe set it
}

TEST(TerminalScreen, Without256ColoursOrDirectColourTheNearestColoursAreUsed) {
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  options.unset_env.push_back("COLORTERM");
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  for (int fg = 0; fg < 16; ++fg) {
    const uint32_t got = Shown(t.CellAt(8, fg)).fg;
    const uint32_t want = kPcPalette[fg];
    for (int shift : {16, 8, 0}) {
      const int d = static_cast<int>(got >> shift & 255) - static_cast<int>(want >> shift & 255);
      EXPECT_LE(std::abs(d), 48) << "colour " << fg << " shown as " << std::hex << got;
    }
  }
}

TEST(TerminalScreen, APaddedDescriptionDrawsTheScreenWithoutItsPaddingMarks) {
  // vt100's strings ask for delays ($<5>); it has flow control, so none is sent.
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  options.env.emplace_back("TERM", "vt100");
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); })) << t.RowText(0);
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));  // the whole frame is in
  for (int row = 0; row < kProbeRows; ++row) {
    for (int col = 0; col < kProbeColumns; ++col) {
      const ProbeCell want = ProbeCellAt(row, col);
      if (Blinking(want)) continue;
      EXPECT_EQ(ShownChar(t.CellAt(row, col)), vpc::Cp437ToUnicode(want.ch)) << row << "," << col;
    }
  }
  EXPECT_EQ(t.Output().find("$<"), std::string::npos);
}

// xterm-256color without its blink string, compiled into a folder of its own.
class TerminalWithoutBlink {
 public:
  static constexpr const char* kName = "vantorel-noblink";

  TerminalWithoutBlink() : folder_("noblink-terminfo") {
    const std::string source = folder_ / "noblink.src";
    std::ofstream(source) << kName
                          << "|xterm-256color that cannot blink,\n\tblink@, use=xterm-256color,\n";
    const std::string command = "tic -x -o '" + folder_.path() + "' '" + source + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("tic failed");
  }
  void SetUp(PtyOptions& options) const {
    options.env.emplace_back("TERM", kName);
    options.env.emplace_back("TERMINFO", folder_.path());
  }

 private:
  TempFolder folder_;
};

TEST(TerminalScreen, WhereTheTerminalBlinksTheCellsAreDrawnOnceWithItsBlink) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"screen"}));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  EXPECT_EQ(ShownChar(t.CellAt(16, 0)), U'0');
  EXPECT_TRUE(t.CellAt(16, 0).blink);
  EXPECT_EQ(Shown(t.CellAt(16, 0)).bg, kPcPalette[1]);
  EXPECT_FALSE(t.CellAt(16, 1).blink);
}

TEST(TerminalScreen, BlinkingCellsShowTheirCharacterInOnePhaseOnly) {
  const TerminalWithoutBlink terminal;
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  terminal.SetUp(options);
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  const auto shown = [&] { return ShownChar(t.CellAt(16, 0)); };
  EXPECT_TRUE(t.WaitUntil([&] { return shown() == U'0'; }, std::chrono::seconds(2)));
  EXPECT_TRUE(t.WaitUntil([&] { return shown() == U' '; }, std::chrono::seconds(2)));
  EXPECT_TRUE(t.WaitUntil([&] { return shown() == U'0'; }, std::chrono::seconds(2)));
  // The cell beside it does not blink, and the blinking one keeps its background.
  EXPECT_EQ(ShownChar(t.CellAt(16, 1)), U'1');
  EXPECT_EQ(Shown(t.CellAt(16, 0)).bg, kPcPalette[1]);
}

TEST(TerminalScreen, MonochromeAttributesOnTheMonochromeAdapter) {
  PtyOptions options = ProgramOptions("terminal_probe", {"screen"});
  options.env.emplace_back("VANTOREL_VIDEO", "mda");
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  // Row 8 holds attributes 00h-0Fh, row 15 70h-7Fh (see the probe pattern).
  const ShownColours invisible = Shown(t.CellAt(8, 0));
  EXPECT_EQ(invisible.fg == invisible.bg || ShownChar(t.CellAt(8, 0)) == U' ', true);
  EXPECT_TRUE(t.CellAt(8, 1).underline);           // 01h
  EXPECT_EQ(Shown(t.CellAt(8, 2)).fg, 0xAAAAAAu);  // 02h: normal
  EXPECT_FALSE(t.CellAt(8, 2).underline);
  EXPECT_EQ(Shown(t.CellAt(8, 15)).fg, 0xFFFFFFu);      // 0Fh: intense
  const ShownColours reverse = Shown(t.CellAt(15, 0));  // 70h
  EXPECT_EQ(reverse.fg, 0x000000u);
  EXPECT_EQ(reverse.bg, 0xAAAAAAu);
}

TEST(TerminalScreen, AResizeRedrawsTheScreen) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"screen"}));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  t.Resize(60, 20);
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));
  t.Resize(80, 25);
  // The emulator lost what lay outside 60 × 20; only a redraw brings it back.
  EXPECT_TRUE(t.WaitUntil([&] {
    return ShownChar(t.CellAt(24, 0)) == U'\u2554' &&
           ShownChar(t.CellAt(0, 70)) == vpc::Cp437ToUnicode(ProbeCellAt(0, 70).ch);
  }));
}

TEST(TerminalScreen, SuspendLeavesTheScreenAndResumeDrawsItAgain) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"screen"}));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsProbeScreen(t); }));
  const size_t before = t.OutputSize();
  // Ctrl-Z: the terminal driver sends SIGTSTP. The probe's process group has
  // no shell to continue it, so the kernel does not stop it and it resumes
  // at once, as after a shell's fg.
  t.Type("\x1a");
  ASSERT_TRUE(t.WaitUntil([&] {
    const std::string after = t.Output().substr(before);
    const size_t left = after.find("\x1b[?1049l");
    return left != std::string::npos && after.find("\x1b[?1049h", left) != std::string::npos;
  }));
  EXPECT_TRUE(t.WaitUntil([&] { return t.AltScreen() && ShowsProbeScreen(t); }));
  // Still running, still answering keys.
  t.Type("x");
  EXPECT_TRUE(
      t.WaitUntil([&] { return ShownChar(t.CellAt(kProbeTickRow, kProbeTickColumn)) == U'0'; }));
}

TEST(TerminalScreen, EveryToneOfTheSpeakerRingsTheTerminalBellOnce) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"bell"}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  const auto bells = [&] { return std::count(t.Output().begin(), t.Output().end(), '\a'); };
  ASSERT_EQ(bells(), 0);
  // Each key: the teletype's bell, then an 880 Hz tone; two tones, two bells.
  t.Type("x");
  EXPECT_TRUE(t.WaitUntil([&] { return bells() == 2; })) << bells();
  t.Type("y");
  EXPECT_TRUE(t.WaitUntil([&] { return bells() == 4; })) << bells();
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitExit().has_value());
  EXPECT_EQ(bells(), 4);
}

}  // namespace
}  // namespace vantorel::test
