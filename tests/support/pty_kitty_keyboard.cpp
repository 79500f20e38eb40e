#include "support/pty_kitty_keyboard.hpp"

#include <charconv>
#include <string_view>

namespace vantorel::test {
namespace {

constexpr char kEsc = '\x1b';
// A runaway sequence is not one the protocol defines; dropping it keeps the
// buffer small whatever the program writes.
constexpr size_t kMaxParams = 64;

// The first number of a parameter string, or `fallback` when there is none.
unsigned FirstNumber(std::string_view text, unsigned fallback) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return fallback;
  return value;
}

}  // namespace

bool KittyKeyboardTracker::Feed(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::kGround:
      if (byte == kEsc) state_ = State::kEscape;
      return false;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        params_.clear();
      } else {
        state_ = byte == kEsc ? State::kEscape : State::kGround;
      }
      return false;
    case State::kCsi:
      if (c >= 0x40 && c <= 0x7e) {
        state_ = State::kGround;
        return Dispatch(byte);
      }
      if (c >= 0x20 && c <= 0x3f && params_.size() < kMaxParams) {
        params_.push_back(byte);
      } else if (byte == kEsc) {
        state_ = State::kEscape;  // ESC cancels a sequence and starts the next one
      } else if (c >= 0x20 || c == 0x18 || c == 0x1a) {
        state_ = State::kGround;  // CAN, SUB or a malformed sequence
      }
      // Other C0 controls are carried out inside a CSI without ending it.
      return false;
  }
  return false;
}

bool KittyKeyboardTracker::Dispatch(char final_byte) {
  if (final_byte != 'u' || params_.empty()) return false;
  const std::string_view rest = std::string_view(params_).substr(1);
  switch (params_[0]) {
    case '?':
      return rest.empty();
    case '>':
      stack_.push_back(FirstNumber(rest, 0));
      return false;
    case '<': {
      // Popping more entries than were pushed empties the stack, and a pop
      // that empties it resets the flags.
      const unsigned count = FirstNumber(rest, 1);
      stack_.resize(count >= stack_.size() ? 0 : stack_.size() - count);
      if (stack_.empty()) unpushed_flags_ = 0;
      return false;
    }
    case '=': {
      // "CSI = flags ; mode u" changes the flags in force without a push.
      const unsigned flags = FirstNumber(rest, 0);
      const size_t semicolon = rest.find(';');
      const unsigned mode =
          semicolon == std::string_view::npos ? 1 : FirstNumber(rest.substr(semicolon + 1), 1);
      unsigned& top = stack_.empty() ? unpushed_flags_ : stack_.back();
      if (mode == 1) top = flags;
      if (mode == 2) top |= flags;
      if (mode == 3) top &= ~flags;
      return false;
    }
    default:
      return false;
  }
}

std::string KittyKeyboardTracker::Reply() const {
  return "\x1b[?" + std::to_string(Flags()) + "u";
}

}  // namespace vantorel::test
