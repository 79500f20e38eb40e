#include <string>

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "screen/window_stack.hpp"

namespace vlu {
namespace {

std::string_view ErrorText(WindowFault fault) {
  switch (fault) {
    case WindowFault::kNoHeap:
      return "Not enough Heap space!";
    case WindowFault::kTooManyWindows:
      return "Too many Windows!";
    case WindowFault::kFixedWindow:
      return "Fixed/Perm Mode!";
  }
  return "";
}

}  // namespace

void WindowStack::WindowError(WindowFault fault) {
  const std::string_view text = ErrorText(fault);
  const uint8_t cols = screen_.state().ScreenCols;
  const auto width = static_cast<uint8_t>(text.size() + kErrorPadding);
  const auto left = static_cast<uint8_t>((cols - width) / 2 + 1);

  // The box keeps what it covers in a buffer of its own, so that it can be
  // shown when the heap is full.
  screen_.SaveRegion(kErrorRow, left, kErrorRows, width, error_buffer_);
  screen_.FillRegion(kErrorRow, left, kErrorRows, width, kErrorAttr, ' ');
  screen_.WriteTextCentred(kErrorRow + 1, 1, cols, kCharsOnly, std::string(text) + " Press a key");

  vpc::Console& console = runtime_.console();
  console.Sound(kErrorToneHz);
  console.Delay(kErrorToneMs);
  console.NoSound();
  // An extended key gives 0 first; its second code ends the wait.
  while (console.ReadKey() == 0) {
  }

  screen_.RestoreRegion(kErrorRow, left, kErrorRows, width, error_buffer_);
}

}  // namespace vlu
