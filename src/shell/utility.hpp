#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.hpp"
#include "shell/timer_services.hpp"

namespace vpc {
class Machine;
}

namespace vlu {

// One run of the utility: it owns the state of every subsystem for the
// whole run, starts them in order, reads the command line and ends the
// program. Every way out unwinds to the caller through vpc::ProgramExit.
class Utility {
 public:
  static constexpr size_t kCommandWordCapacity = 25;

  explicit Utility(vpc::Machine& machine);

  // The program: `params` are the command-line parameters. Never returns
  // normally: it ends through Terminate or a command's own end.
  [[noreturn]] void Main(const std::vector<std::string>& params);

  // True, after the refusal has been shown, when the screen is smaller than
  // 80 columns by 25 rows.
  bool ScreenTooSmall();
  // The one orderly end: the cursor to the write position, an optional
  // pause of `pause_seconds` × 19 ticks, the start-up cursor shape, exit 0.
  [[noreturn]] void Terminate(uint8_t pause_seconds);

  Screen& screen() { return screen_; }
  const std::string& command_word() const { return command_word_; }
  uint8_t start_row() const { return start_row_; }
  uint8_t start_col() const { return start_col_; }

 private:
  void StartModules();

  vpc::Machine& machine_;
  Screen screen_;
  TimerServices timers_;
  std::string command_word_;
  uint8_t start_row_ = 1;
  uint8_t start_col_ = 1;
};

}  // namespace vlu
