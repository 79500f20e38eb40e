#include "apphost/followed_modes.hpp"

#include <algorithm>
#include <iterator>

namespace vantorel::apphost {
namespace {

using vpc::term::TermString;

// The DEC private modes of the mouse and the focus reports: the user's
// terminal must report to the application as it asked.
constexpr int kMouseModes[] = {9, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1015, 1016};
constexpr int kCursorKeysMode = 1;  // DECCKM
constexpr int kBracketedPasteMode = 2004;

// A DEC private mode set or reset, for the modes terminfo has no string for.
TermString PrivateMode(int mode, bool set) {
  return TermString("\x1b[?" + std::to_string(mode) + (set ? "h" : "l"));
}

bool IsMouseMode(int mode) {
  return std::find(std::begin(kMouseModes), std::end(kMouseModes), mode) != std::end(kMouseModes);
}

void AppendPaste(std::string& out, const vpc::term::TerminfoModes& modes, bool on) {
  const TermString& cap = on ? modes.bracketed_paste_on : modes.bracketed_paste_off;
  if (!cap.empty()) {
    cap.AppendTo(out);
  } else {
    PrivateMode(kBracketedPasteMode, on).AppendTo(out);
  }
}

}  // namespace

std::string FollowedModes::Follow(const std::vector<ModeChange>& changes) {
  std::string out;
  for (const ModeChange& change : changes) {
    if (change.mode == ModeChange::kKeypad || change.mode == kCursorKeysMode) {
      FollowKeys(change, out);
    } else if (change.mode == kBracketedPasteMode) {
      FollowPaste(change, out);
    } else if (IsMouseMode(change.mode)) {
      FollowMouse(change, out);
    }
  }
  return out;
}

void FollowedModes::AppendAll(std::string& out, bool on) const {
  if (on && (cursor_keys_ || keypad_)) {
    modes_.keypad_transmit.AppendTo(out);
  } else {
    modes_.keypad_local.AppendTo(out);
  }
  if (bracketed_paste_) AppendPaste(out, modes_, on);
  for (const int mode : mouse_modes_) PrivateMode(mode, on).AppendTo(out);
}

// The terminal has one keypad-transmit mode for both of the application's.
void FollowedModes::FollowKeys(const ModeChange& change, std::string& out) {
  const bool before = cursor_keys_ || keypad_;
  (change.mode == kCursorKeysMode ? cursor_keys_ : keypad_) = change.set;
  const bool after = cursor_keys_ || keypad_;
  if (after != before) (after ? modes_.keypad_transmit : modes_.keypad_local).AppendTo(out);
}

void FollowedModes::FollowPaste(const ModeChange& change, std::string& out) {
  if (change.set == bracketed_paste_) return;
  bracketed_paste_ = change.set;
  AppendPaste(out, modes_, change.set);
}

void FollowedModes::FollowMouse(const ModeChange& change, std::string& out) {
  const bool had = mouse_modes_.count(change.mode) != 0;
  if (had == change.set) return;
  if (change.set) {
    mouse_modes_.insert(change.mode);
  } else {
    mouse_modes_.erase(change.mode);
  }
  PrivateMode(change.mode, change.set).AppendTo(out);
}

}  // namespace vantorel::apphost
