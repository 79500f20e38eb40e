#pragma once

#include <set>
#include <string>
#include <vector>

#include "apphost/private_modes.hpp"
#include "platform/terminal/terminfo_caps.hpp"

namespace vantorel::apphost {

// The hosted application's modes that the user's terminal must follow: the
// keys it sends (cursor keys and keypad), bracketed paste, the mouse and
// focus reports. The emulator keeps them to itself; here they are passed on.
class FollowedModes {
 public:
  explicit FollowedModes(const vpc::term::TerminfoModes& modes) : modes_(modes) {}

  // The bytes that bring the user's terminal along with `changes`; empty
  // when none of them changes what it has.
  std::string Follow(const std::vector<ModeChange>& changes);
  // All the modes put on the user's terminal (`on`), or taken off it again;
  // the keypad is left in its normal mode either way when off.
  void AppendAll(std::string& out, bool on) const;

 private:
  void FollowKeys(const ModeChange& change, std::string& out);
  void FollowPaste(const ModeChange& change, std::string& out);
  void FollowMouse(const ModeChange& change, std::string& out);

  const vpc::term::TerminfoModes& modes_;
  bool cursor_keys_ = false;
  bool keypad_ = false;
  bool bracketed_paste_ = false;
  std::set<int> mouse_modes_;
};

}  // namespace vantorel::apphost
