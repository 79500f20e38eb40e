#include "popup/popup_host.hpp"

#include <algorithm>
#include <stdexcept>

namespace vantorel::popup {

void PopupHost::Sleep(vpc::Pc& pc, int64_t deadline_micros) {
  if (deadline_micros != kUntilInput) {
    now_ = std::max(now_, deadline_micros);
    return;
  }
  if (!key_wait_) throw std::logic_error("a popup waits for a key that nothing can give it");
  key_wait_(pc);
}

}  // namespace vantorel::popup
