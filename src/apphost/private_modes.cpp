/*
 * Follows escape sequences byte by byte through a state machine and reports the private and keypad
 * modes they switch. The state and the parameters gathered so far stay in the object between calls
 * to Scan, so one scanner must be given one output stream, in order.
 */
#include "apphost/private_modes.hpp"

namespace vantorel::apphost {
namespace {

constexpr char kEsc = '\x1b';
// Larger parameters are no mode anyone follows; they stop growing here.
constexpr int kParamLimit = 100'000;

bool IsFinal(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

std::vector<ModeChange> PrivateModeScanner::Scan(std::string_view bytes) {
  std::vector<ModeChange> changes;
  for (const char byte : bytes) {
    // An ESC inside a sequence starts another one, as terminals take it.
    if (byte == kEsc) {
      state_ = State::kEscape;
      continue;
    }
    switch (state_) {
      case State::kText:
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kCsi;
          params_.clear();
          param_ = 0;
          digits_ = false;
          break;
        }
        if (byte == '=' || byte == '>') changes.push_back({ModeChange::kKeypad, byte == '='});
        state_ = State::kText;
        break;
      case State::kCsi:
        // Only a '?' right after the '[' makes the sequence private; other sequences are skipped
        // up to their final byte.
        state_ = byte == '?' ? State::kPrivate : IsFinal(byte) ? State::kText : State::kOtherCsi;
        break;
      case State::kPrivate:
        if (byte >= '0' && byte <= '9') {
          // The limit is tested before multiplying, so the value can reach 999,999 (from 99,999)
          // but never overflow.
          if (param_ < kParamLimit) param_ = param_ * 10 + (byte - '0');
          digits_ = true;
        } else if (byte == ';') {
          params_.push_back(param_);
          param_ = 0;
          digits_ = false;
        } else if (IsFinal(byte)) {
          // Without digits there is no last parameter to add: CSI ? h changes nothing, while CSI ?
          // 1;25h sets both 1 and 25.
          if (digits_) params_.push_back(param_);
          if (byte == 'h' || byte == 'l') {
            for (const int mode : params_) changes.push_back({mode, byte == 'h'});
          }
          state_ = State::kText;
        } else if (byte < 0x20 || byte > 0x3F) {
          // Not a well-formed sequence: a control or an intermediate byte.
          state_ = byte >= 0x20 && byte <= 0x2F ? State::kOtherCsi : State::kText;
        }
        break;
      case State::kOtherCsi:
        if (IsFinal(byte)) state_ = State::kText;
        break;
    }
  }
  return changes;
}

}  // namespace vantorel::apphost
