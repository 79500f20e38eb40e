#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/keyboard.hpp"
#include "platform/terminal/terminal_key.hpp"

namespace vantorel::vpc::term {

// Turns the terminal's keys into the physical events of a PC keyboard, in
// an order a real keyboard could produce: the shift keys a stroke needs go
// down before its key and stay down while the keys that follow need them;
// a key held down repeats by sending its make code again.
//
// A terminal applies its own Caps Lock to the letters it reports, so where
// its Caps Lock key reaches the PC (and turns the BIOS's over) a letter is
// typed with Shift or without as the BIOS's Caps Lock then needs.
//
// Where the terminal reports no releases, a key is taken to be held while
// the terminal repeats it, and released when another key comes or when no
// repeat came in time.
class KeySynthesizer {
 public:
  // No repeat this long after a key's first press: it was let go. The
  // delay before a terminal's first repeat is set by the desktop, 250 ms to
  // 660 ms (the X server's default) as delivered; the margin covers a repeat
  // held up on its way. A held key taken as let go too early moves on as
  // two presses.
  static constexpr int64_t kDefaultFirstRepeatWaitMicros = 800'000;
  // No repeat this long after a repeat: it was let go.
  static constexpr int64_t kRepeatGapMicros = 150'000;

  // `releases_reported`: the terminal reports releases (the kitty keyboard
  // protocol); otherwise a key is released when it stops repeating.
  explicit KeySynthesizer(bool releases_reported = false,
                          int64_t first_repeat_wait_micros = kDefaultFirstRepeatWaitMicros);
  void SetReleasesReported(bool on) { releases_reported_ = on; }
  // For a terminal whose first repeat comes later still; keys pressed from
  // now on wait this long.
  void SetFirstRepeatWait(int64_t micros) { first_repeat_wait_micros_ = micros; }

  std::vector<KeyEvent> Apply(const TerminalKey& key, int64_t now_micros);
  // The releases that are due by `now_micros`, made up (KeyEvent::made_up).
  std::vector<KeyEvent> Expire(int64_t now_micros);
  // When Expire has something to do.
  std::optional<int64_t> NextDeadline() const;
  // Everything held goes up (before a suspend, at the end).
  std::vector<KeyEvent> ReleaseAll();

 private:
  struct HeldKey {
    KeyStroke stroke;
    // Released then unless it repeats; none when the terminal reports the release.
    std::optional<int64_t> deadline;
  };
  // Left and right Shift, Ctrl and Alt, in the order they go down.
  static constexpr size_t kModifierKeys = 6;
  using ModifierSet = std::array<bool, kModifierKeys>;

  void ApplyModifierKey(const TerminalKey& key, std::vector<KeyEvent>& out);
  void TypeCharacter(uint8_t cp437, std::vector<KeyEvent>& out);
  void TypePasted(const KeyStroke& stroke, std::vector<KeyEvent>& out);
  void Release(std::vector<HeldKey>::iterator held, std::vector<KeyEvent>& out);
  void ReleaseHeldKeys(std::vector<KeyEvent>& out);
  // The modifier keys `stroke` needs: those down that serve, else the side
  // the user holds, else the left one; none of a kind it does not need.
  ModifierSet ModifiersFor(const KeyStroke& stroke) const;
  // Presses and releases modifier keys until `target` is down.
  void SetModifiers(const ModifierSet& target, std::vector<KeyEvent>& out);
  std::vector<HeldKey>::iterator FindHeld(const KeyStroke& stroke);
  // The stroke that types the letter `stroke` types with the BIOS's Caps
  // Lock off, as the Caps Lock keys sent so far have left it.
  KeyStroke UnderPcCapsLock(KeyStroke stroke) const;

  bool releases_reported_;
  int64_t first_repeat_wait_micros_;
  std::vector<HeldKey> held_;  // keys other than modifiers, in the order they went down
  ModifierSet down_{};         // modifier keys down on the PC keyboard
  ModifierSet user_held_{};    // modifier keys the terminal reported held
  bool pc_caps_lock_ = false;  // the BIOS's Caps Lock, off at start, after the Caps Lock keys sent
};

}  // namespace vantorel::vpc::term
