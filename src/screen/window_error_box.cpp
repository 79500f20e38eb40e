/*
 * Shows a window fault as a modal box: it saves the cells beneath, draws the message, sounds a
 * tone, waits for a key and puts the cells back.
 */
#include "screen/window_error_box.hpp"

#include <string>
#include <string_view>

#include "platform/runtime/console.hpp"

namespace vantorel::vlu {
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

void WindowErrorBox::Show(WindowFault fault) {
  const std::string_view text = ErrorText(fault);
  const uint8_t cols = screen_.state().ScreenCols;
  const auto width = static_cast<uint8_t>(text.size() + kPadding);
  // On 80 columns the 22-character message gives width 38 and left column 22. A message longer
  // than kLongestText would outgrow the buffer.
  const auto left = static_cast<uint8_t>((cols - width) / 2 + 1);

  // Must come before the fill, or the box itself would be restored.
  screen_.SaveRegion(kRow, left, kRows, width, buffer_);
  screen_.FillRegion(kRow, left, kRows, width, kAttr, ' ');
  // kCharsOnly keeps the attributes the fill has just laid down.
  screen_.WriteTextCentred(kRow + 1, 1, cols, kCharsOnly, std::string(text) + " Press a key");

  console_.Sound(kToneHz);
  console_.Delay(kToneMs);
  console_.NoSound();
  // An extended key gives 0 first; its second code ends the wait.
  while (console_.ReadKey() == 0) {
  }

  screen_.RestoreRegion(kRow, left, kRows, width, buffer_);
}

}  // namespace vantorel::vlu
