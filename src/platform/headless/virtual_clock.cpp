/*
 * Moves virtual time forward whenever the machine sleeps, either to the next scripted input, which
 * it delivers, or to the deadline. Once the script is empty, waiting past the idle limit ends the
 * run with an exception.
 */
#include "platform/headless/virtual_clock.hpp"

#include <algorithm>

#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

void VirtualClock::Feed(KeyScript script) {
  for (auto& input : script.inputs()) script_.push_back(std::move(input));
}

void VirtualClock::Poll(Pc&) {
  if (end_signal_ == 0) return;
  const int signal = end_signal_;
  // Cleared before the throw, so one request ends the program once.
  end_signal_ = 0;
  throw HostEnd{signal};
}

void VirtualClock::Sleep(Pc& pc, int64_t deadline_micros) {
  ++sleeps_;
  pc.RunBeforeSleep();
  Poll(pc);
  if (!script_.empty()) {
    // The delay counts from the last input, not from now: input at 2,000,000 with a delay of
    // 500,000 is due at 2,500,000, or at once if that has passed.
    const int64_t due = std::max(now_, last_input_ + script_.front().delay_micros);
    if (due <= deadline_micros) {
      now_ = due;
      ScriptedInput input = std::move(script_.front());
      script_.pop_front();
      last_input_ = now_;
      if (before_input_) before_input_(pc);
      for (const KeyEvent& e : input.events) pc.keyboard().Deliver(e);
      return;
    }
  }
  if (deadline_micros == kUntilInput) {
    // Nothing but input ends this sleep, and the script has none left: the
    // program would wait for ever.
    now_ = std::max(now_, last_input_ + idle_limit_ + 1);
  } else {
    // A deadline already past must not turn the clock back.
    now_ = std::max(now_, deadline_micros);
  }
  if (script_.empty() && now_ - last_input_ > idle_limit_) {
    throw ScriptExhausted("the program waits for input after the script has ended");
  }
}

}  // namespace vantorel::vpc
