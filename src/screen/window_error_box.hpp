#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/screen.hpp"

namespace vantorel::vpc {
class Console;
}

namespace vantorel::vlu {

// Why the window stack refused an operation; the number is the code of the
// message the error box shows for it.
enum class WindowFault : uint8_t {
  kNoHeap = 1,
  kTooManyWindows = 2,
  kFixedWindow = 3,
};

// The window stack's error box: the message of a fault in a box in the
// middle of the screen, a low tone, a wait for a key, and the screen as it
// was. The box keeps what it covers in a buffer of its own, so that it can
// be shown when the heap is full.
class WindowErrorBox {
 public:
  // The box: on rows 12-14, the message plus 16 columns wide, in F0h.
  static constexpr uint8_t kRow = 12;
  static constexpr uint8_t kRows = 3;
  static constexpr uint8_t kPadding = 16;
  static constexpr AttrWord kAttr = 0xF0;
  static constexpr uint32_t kToneHz = 100;
  static constexpr uint32_t kToneMs = 30;

  WindowErrorBox(vpc::Console& console, Screen& screen) : console_(console), screen_(screen) {}

  void Show(WindowFault fault);

 private:
  static constexpr size_t kLongestText = 22;
  static constexpr size_t kBufferBytes = Screen::RegionBytes(kRows, kLongestText + kPadding);

  vpc::Console& console_;
  Screen& screen_;
  std::array<uint8_t, kBufferBytes> buffer_{};
};

}  // namespace vantorel::vlu
