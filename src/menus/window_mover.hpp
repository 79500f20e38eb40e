#pragma once

#include <cstdint>

namespace vantorel::vpc {
class Console;
}

namespace vantorel::vlu {

class KeyboardUnit;
class WindowStack;
struct Services;

// Moving the current window of the stack with the arrow keys until Enter or
// Esc, by more cells at a time while a key is held and repeats. Any other
// key shows a small help window. No state is kept between calls.
class WindowMover {
 public:
  // The help window: rows 11-15, columns 23-56, black on brown.
  static constexpr uint8_t kHelpTop = 11;
  static constexpr uint8_t kHelpLeft = 23;
  static constexpr uint8_t kHelpHeight = 5;
  static constexpr uint8_t kHelpWidth = 34;

  WindowMover(WindowStack& windows, vpc::Console& console, KeyboardUnit& keyboard_unit)
      : windows_(windows), console_(console), keyboard_unit_(keyboard_unit) {}
  explicit WindowMover(Services& services);

  // Moves the current window until Enter or Esc and answers its new top row
  // and left column in `top` and `left`. The console cursor keeps its place
  // inside the window.
  void MoveWindowByKeys(uint8_t& top, uint8_t& left);
  // The help window, until an arrow key (answered as its scan code, without
  // moving anything), Enter or Esc (answered as 0, so that the moving goes
  // on). Where the stack refuses the window it answers 0 at once.
  [[nodiscard]] uint8_t ShowMoveHelp();

 private:
  // Sleeps in the machine's polls until a key waits (true) or a key has
  // been released (false).
  bool WaitForKeyOrRelease();

  WindowStack& windows_;
  vpc::Console& console_;
  KeyboardUnit& keyboard_unit_;
};

}  // namespace vantorel::vlu
