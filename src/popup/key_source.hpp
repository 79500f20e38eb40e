#pragma once

#include <vector>

#include "platform/pc/keyboard.hpp"
#include "popup/pc_image.hpp"

namespace vantorel::popup {

// The world around an interactive popup, as its host supplies it. Whenever
// the utility's code that runs the popup waits for a key, the popup machine
// calls back here instead of sleeping: the host goes on serving everything
// else it serves (the application's output read into its emulator, the
// Instructor's socket) until the user types a key, and the popup takes it.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // The popup now waits for a key, and its screen differs from the one last
  // shown (or from the image it was drawn over, the first time): show
  // `image` in place of the application's screen.
  virtual void ShowImage(const PcImage& image) = 0;

  // Blocks until the user types a key, and answers its physical events as
  // the PC's keyboard takes them: the press and the release, with the shift
  // keys it needs around them (vpc::StrokeEvents makes them from a
  // vpc::KeyStroke). No events at all closes the popup at once, as Esc
  // would: the host has to stop (the application ended, the screen went).
  // An exception thrown here (vpc::HostEnd at a signal) leaves the popup
  // and reaches the popup's caller; the machine goes with it.
  virtual std::vector<vpc::KeyEvent> NextKey() = 0;

  // The popup sounded a tone (a key it refuses): ring the terminal's bell.
  virtual void Bell() {}
};

}  // namespace vantorel::popup
