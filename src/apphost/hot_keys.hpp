#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::apphost {

enum class HotKey { kMenu, kHelp };

// What the terminal sends for one PC key held with Alt: ESC and its
// character (a letter, a digit or a punctuation key), the kitty keyboard
// protocol's report of it, or for a function key the terminal's own Alt
// form as its description lists it. Empty for a scan code that no Alt
// combination of this kind types.
struct AltKeyForms {
  std::string name;  // "Alt-T", "Alt-/", "Alt-F1"
  std::vector<std::string> sequences;
};
// `alt_function_key(n)` answers the description's string for Alt-Fn, if any.
AltKeyForms AltFormsOfScan(uint8_t scan, const std::function<std::string(int)>& alt_function_key);

// The hot keys as the terminal sends them.
struct HotKeySequences {
  std::vector<std::pair<std::string, HotKey>> sequences;
  // What `status` says of them: "Alt-T menu, Alt-/ help".
  std::string description;
};
HotKeySequences HotKeysFor(uint8_t menu_scan, uint8_t help_scan,
                           const std::function<std::string(int)>& alt_function_key);

// Takes the bytes typed in the terminal apart into those the application
// gets, unchanged and in order, and the hot keys. An ESC that may begin a
// hot key is held until the next bytes decide it, or for kEscWaitMicros at
// most, so that a lone ESC still reaches the application promptly.
class HotKeyMatcher {
 public:
  static constexpr int64_t kEscWaitMicros = 50'000;

  struct Piece {
    std::string bytes;          // for the application, or the hot key's own
    std::optional<HotKey> key;  // a hot key in place of bytes
  };

  explicit HotKeyMatcher(std::vector<std::pair<std::string, HotKey>> sequences);

  // While inactive every byte goes to the application; bytes held are let go.
  void SetActive(bool active) { active_ = active; }
  std::vector<Piece> Feed(std::string_view bytes, int64_t now_micros);
  // When the bytes held count as no hot key; nothing while none are held.
  std::optional<int64_t> Deadline() const;
  // The bytes held, once their deadline has passed (or at once: `force`).
  std::vector<Piece> Expire(int64_t now_micros, bool force = false);

 private:
  void Take(char byte, int64_t now_micros, std::vector<Piece>& out);
  void Emit(std::string_view bytes, std::vector<Piece>& out);
  bool IsPrefix(std::string_view bytes) const;
  std::optional<HotKey> Complete(std::string_view bytes) const;

  std::vector<std::pair<std::string, HotKey>> sequences_;
  bool active_ = true;
  std::string held_;
  int64_t held_since_ = 0;
};

}  // namespace vantorel::apphost
