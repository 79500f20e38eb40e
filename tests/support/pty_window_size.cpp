/*
 * Recognises window size requests with a small state machine whose state outlives each call, so a
 * sequence split between reads is still found.
 */
#include "support/pty_window_size.hpp"

#include <cstdio>

namespace vantorel::test {

bool WindowSizeRequestTracker::Feed(char byte) {
  switch (state_) {
    case State::kGround:
      if (byte == '\x1b') state_ = State::kEscape;
      return false;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        params_.clear();
      } else {
        state_ = byte == '\x1b' ? State::kEscape : State::kGround;
      }
      return false;
    case State::kCsi:
      if (byte >= 0x20 && byte <= 0x3F) {
        params_ += byte;
        return false;
      }
      // An ESC here drops the unfinished sequence and opens a new one.
      state_ = byte == '\x1b' ? State::kEscape : State::kGround;
      return byte == 't' && Dispatch();
  }
  return false;
}

bool WindowSizeRequestTracker::Dispatch() {
  int rows = 0, columns = 0, used = 0;
  if (std::sscanf(params_.c_str(), "8;%d;%d%n", &rows, &columns, &used) != 2) return false;
  // sscanf accepts trailing text, so the length from %n must cover everything: "8;30;100;1"
  // matches 8 of 10 characters and is refused.
  if (static_cast<size_t>(used) != params_.size() || rows <= 0 || columns <= 0) return false;
  rows_ = rows;
  columns_ = columns;
  return true;
}

}  // namespace vantorel::test
