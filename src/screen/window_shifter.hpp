#pragma once

#include <cstdint>
#include <span>

#include "platform/pc/far_ptr.hpp"
#include "screen/window_record.hpp"

namespace vantorel::vpc {
class Heap;
class Memory;
}  // namespace vantorel::vpc

namespace vantorel::vlu {

class Screen;

// The rectangle a moved window must stay inside.
struct MoveLimits {
  uint8_t top_row = 1;
  uint8_t bottom_row = 25;
  uint8_t left_col = 1;
  uint8_t right_col = 80;

  friend bool operator==(const MoveLimits&, const MoveLimits&) = default;
};

// Moves a window across the screen within the move limits: the window's
// cells go with it, the cells it comes to cover go into its save-under
// buffer, and the cells it leaves get back what the buffer kept of them. The
// move needs a work buffer in the heap for as long as it lasts.
class WindowShifter {
 public:
  // The directions of a move, as WindowStack::MoveWindow takes them.
  static constexpr uint8_t kUp = 1;
  static constexpr uint8_t kDown = 2;
  static constexpr uint8_t kLeft = 8;
  static constexpr uint8_t kRight = 9;

  WindowShifter(vpc::Heap& heap, vpc::Memory& memory, Screen& screen);

  static bool IsDirection(uint8_t dir);

  const MoveLimits& Limits() const { return limits_; }
  void SetLimits(const MoveLimits& limits) { limits_ = limits; }

  // Moves `w` `steps` cells in direction `dir` (one of the four), as far as
  // the limits let it; false, with `w` where it was, when the heap has no
  // room for the work buffer.
  [[nodiscard]] bool Move(WindowRecord& w, uint8_t dir, uint8_t steps);

 private:
  // The move by `steps` in `dir` cut at the limits: negative up or left.
  int Distance(const WindowRecord& w, uint8_t dir, uint8_t steps) const;
  // Moves the window by n rows (vertical) or columns.
  bool Shift(WindowRecord& w, bool vertical, int n);
  std::span<uint8_t> HeapBytes(vpc::FarPtr at, uint32_t size);

  vpc::Heap& heap_;
  vpc::Memory& memory_;
  Screen& screen_;
  MoveLimits limits_;
};

}  // namespace vantorel::vlu
