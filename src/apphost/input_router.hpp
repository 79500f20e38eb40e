#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apphost/hot_key_handler.hpp"
#include "apphost/hot_keys.hpp"

namespace vantorel::apphost {

// The user's keys on their way to the hosted application: every byte goes
// to it unchanged, but for the hot keys, which go to the handler instead
// while `active` says they are in force.
class InputRouter {
 public:
  using ToApp = std::function<void(std::string_view bytes)>;

  InputRouter(std::vector<std::pair<std::string, HotKey>> sequences, HotKeyHandler& handler,
              std::function<bool()> active, ToApp to_app)
      : matcher_(std::move(sequences)),
        handler_(handler),
        active_(std::move(active)),
        to_app_(std::move(to_app)) {}

  // The help key goes on to the application as typed while `active` says
  // it is out of force (the menu key stays the Instructor's).
  void SetHelpKeyActive(std::function<bool()> active) { help_active_ = std::move(active); }

  void Typed(std::string_view bytes, int64_t now_micros);
  // Bytes held in case they begin a hot key go on once they have waited.
  void Tick(int64_t now_micros);
  std::optional<int64_t> Deadline() const { return matcher_.Deadline(); }

 private:
  void Deliver(const std::vector<HotKeyMatcher::Piece>& pieces);

  HotKeyMatcher matcher_;
  HotKeyHandler& handler_;
  std::function<bool()> active_;
  std::function<bool()> help_active_;
  ToApp to_app_;
};

}  // namespace vantorel::apphost
