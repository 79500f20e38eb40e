#pragma once

#include <cstdint>
#include <functional>

#include "platform/pc/host.hpp"

namespace vantorel::popup {

// The host of the popup machine. Its clock is virtual: time moves only when
// the program waits, straight to the deadline of the wait, so a beep or a
// wait for the next tick passes at once and the popup never holds up the
// host that shows it. A wait that only new input can end (the program has
// slept a tick and polls the keyboard alone) goes to the key wait instead,
// which delivers the next key to the machine; without one such a wait is a
// broken invariant, since it would last for ever. So is a program that
// waits on the clock alone for longer than kLongestClockWait of virtual
// time since the last key: on this clock it would spin through the time
// and never let the host have its thread back.
class PopupHost : public vpc::Host {
 public:
  using KeyWait = std::function<void(vpc::Pc&)>;
  static constexpr int64_t kLongestClockWait = 600'000'000;  // ten minutes

  explicit PopupHost(uint32_t ticks_at_start) : ticks_at_start_(ticks_at_start) {}

  int64_t NowMicros() override { return now_; }
  uint32_t TicksAtStart() override { return ticks_at_start_; }
  void Poll(vpc::Pc&) override {}
  void Sleep(vpc::Pc& pc, int64_t deadline_micros) override;

  // Who delivers a key when the program waits for one; empty for none.
  void SetKeyWait(KeyWait wait) { key_wait_ = std::move(wait); }

 private:
  uint32_t ticks_at_start_;
  int64_t now_ = 0;
  int64_t last_key_ = 0;  // when the last key wait ended
  KeyWait key_wait_;
};

}  // namespace vantorel::popup
