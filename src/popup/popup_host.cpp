/*
 * Moves the popup's virtual clock to each deadline, or hands an open-ended wait to the key
 * callback.
 */
#include "popup/popup_host.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/pc/pc.hpp"

namespace vantorel::popup {

void PopupHost::Sleep(vpc::Pc& pc, int64_t deadline_micros) {
  pc.RunBeforeSleep();
  if (deadline_micros != kUntilInput) {
    // A deadline already past leaves the clock alone, so time never runs backwards.
    now_ = std::max(now_, deadline_micros);
    if (now_ - last_key_ > kLongestClockWait) {
      throw std::logic_error("a popup waits on the clock without end");
    }
    return;
  }
  if (!key_wait_) throw std::logic_error("a popup waits for a key that nothing can give it");
  key_wait_(pc);
  last_key_ = now_;
}

}  // namespace vantorel::popup
