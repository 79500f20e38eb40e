/*
 * Passes typed bytes and the time through the matcher, then hands the resulting pieces in order to
 * the application or the handler.
 */
#include "apphost/input_router.hpp"

namespace vantorel::apphost {

void InputRouter::Deliver(const std::vector<HotKeyMatcher::Piece>& pieces) {
  for (const HotKeyMatcher::Piece& piece : pieces) {
    if (!piece.key) {
      to_app_(piece.bytes);
    } else if (*piece.key == HotKey::kMenu) {
      handler_.OnMenuKey();
    } else if (help_active_ && !help_active_()) {
      // Reached only when help_active_ is set and answers false; with none set, the handler gets
      // the key.
      to_app_(piece.bytes);
    } else {
      handler_.OnHelpKey();
    }
  }
}

void InputRouter::Typed(std::string_view bytes, int64_t now_micros) {
  matcher_.SetActive(active_());
  Deliver(matcher_.Feed(bytes, now_micros));
}

void InputRouter::Tick(int64_t now_micros) {
  Deliver(matcher_.Expire(now_micros));
}

}  // namespace vantorel::apphost
