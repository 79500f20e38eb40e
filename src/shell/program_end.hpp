#pragma once

#include <cstdint>

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

class Screen;
class TimerServices;
class WindowStack;

// The one orderly end of the program, which every command uses.
class ProgramEnd {
 public:
  ProgramEnd(vpc::Runtime& runtime, Screen& screen, TimerServices& timers, WindowStack& windows)
      : runtime_(runtime), screen_(screen), timers_(timers), windows_(windows) {}

  // The cursor to the write position, an optional pause of `pause_seconds`
  // × 19 ticks, every window closed so that the DOS screen and cursor come
  // back, the start-up cursor shape, exit 0 (unwinding through vpc::ProgramExit).
  [[noreturn]] void Terminate(uint8_t pause_seconds);

 private:
  vpc::Runtime& runtime_;
  Screen& screen_;
  TimerServices& timers_;
  WindowStack& windows_;
};

}  // namespace vantorel::vlu
