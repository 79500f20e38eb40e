#pragma once

#include <string_view>
#include <vector>

namespace vantorel::apphost {

// A DEC private mode (CSI ? n h / CSI ? n l) or the keypad mode (ESC = and
// ESC >) that the application set or reset.
struct ModeChange {
  static constexpr int kKeypad = -1;  // ESC = / ESC >
  int mode = 0;
  bool set = false;
  bool operator==(const ModeChange&) const = default;
};

// Finds the mode changes in the application's output as it streams, a
// sequence split between two reads included. The terminal emulator keeps
// these modes to itself; the ones the user's terminal must follow (the
// keys it sends, pasting, the mouse) are taken from here.
class PrivateModeScanner {
 public:
  std::vector<ModeChange> Scan(std::string_view bytes);

 private:
  enum class State { kText, kEscape, kCsi, kPrivate, kOtherCsi };
  State state_ = State::kText;
  std::vector<int> params_;
  int param_ = 0;
  bool digits_ = false;
};

}  // namespace vantorel::apphost
