#include "platform/headless/key_script.hpp"

namespace vpc {
KeyScript& KeyScript::Key(std::string_view) { return *this; }
KeyScript& KeyScript::Text(std::string_view) { return *this; }
KeyScript& KeyScript::Pause(int64_t ms) { pending_delay_micros_ += ms * 1000; return *this; }
KeyScript& KeyScript::Events(std::vector<KeyEvent> events, std::string label) {
  inputs_.push_back({pending_delay_micros_, std::move(events), std::move(label)});
  pending_delay_micros_ = 0;
  return *this;
}
KeyScript KeyScript::Parse(std::string_view) { return {}; }
}  // namespace vpc
