#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/key_script.hpp"
#include "platform/headless/screen_shot.hpp"
#include "platform/headless/virtual_clock.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"

namespace vantorel::vpc {

// The headless front-end: a PC on the virtual clock with the run-time on it,
// fed from a key script, whose screen, cursor and tones a test reads after
// any step.
class HeadlessPc {
 public:
  explicit HeadlessPc(const MachineProfile& profile = StandardProfiles().front(),
                      uint32_t ticks_at_start = VirtualClock::kEightInTheMorning);

  Pc& pc() { return pc_; }
  Runtime& runtime() { return runtime_; }
  VirtualClock& clock() { return clock_; }

  void Type(KeyScript script) { clock_.Feed(std::move(script)); }
  void Type(std::string_view script) { clock_.Feed(KeyScript::Parse(script)); }

  // The text screen as the display shows it: code page 437 as UTF-8, one
  // string a row, rows and columns counted from 1.
  std::vector<std::string> ScreenLines();
  std::string ScreenRow(int row);
  // The code page 437 text of part of a row.
  std::string Text(int row, int column, int length);
  uint8_t CharAt(int row, int column);
  uint8_t AttrAt(int row, int column);
  CursorState Cursor() { return pc_.video().Cursor(); }
  const std::vector<Tone>& Tones() { return pc_.speaker().Log(); }

  // The screen and cursor now.
  ScreenShot Shot();
  // From now on, the screen is taken just before each scripted key arrives:
  // what the program showed while it waited for that key.
  void ShootBeforeEachKey();
  const std::vector<ScreenShot>& ShotsBeforeKeys() const { return shots_; }

 private:
  uint32_t CellLinear(int row, int column);

  VirtualClock clock_;
  Pc pc_;
  Runtime runtime_;
  std::vector<ScreenShot> shots_;
};

}  // namespace vantorel::vpc
