#include <string>

#include "screen/window_stack.hpp"

namespace vlu {
namespace {

std::string_view ErrorText(uint8_t code) {
  switch (code) {
    case WindowStack::kNoHeap:
      return "Not enough Heap space!";
    case WindowStack::kTooManyWindows:
      return "Too many Windows!";
    case WindowStack::kFixedWindow:
      return "Fixed/Perm Mode!";
    default:
      return "";
  }
}

}  // namespace

void WindowStack::WindowError(uint8_t code) {
  const std::string_view text = ErrorText(code);
  const uint8_t cols = screen_.state().ScreenCols;
  const auto width = static_cast<uint8_t>(text.size() + kErrorPadding);
  const auto left = static_cast<uint8_t>((cols - width) / 2 + 1);

  // The box keeps what it covers in a buffer of its own, so that it can be
  // shown when the heap is full.
  screen_.SaveRegion(kErrorRow, left, kErrorRows, width, error_buffer_);
  screen_.FillRegion(kErrorRow, left, kErrorRows, width, kErrorAttr, ' ');
  screen_.WriteTextCentred(kErrorRow + 1, 1, cols, kCharsOnly, std::string(text) + " Press a key");

  vpc::Console& console = machine_.console();
  console.Sound(kErrorToneHz);
  console.Delay(kErrorToneMs);
  console.NoSound();
  // An extended key gives 0 first; its second code ends the wait.
  while (console.ReadKey() == 0) {
  }

  screen_.RestoreRegion(kErrorRow, left, kErrorRows, width, error_buffer_);
}

}  // namespace vlu
