/*
 * Keeps a model of which PC keys are down and emits the make and break codes that lead from one
 * state to the next. Apply first emits the releases that are due, then sorts the key into
 * modifier, whole character, release, paste or ordinary press. Ordinary keys live in held_, with a
 * deadline when the terminal reports no releases; the caller can sleep until NextDeadline and then
 * call Expire. SetModifiers compares down_ with the wanted set, and user_held_ is the set restored
 * once a key is finished. Times passed in must come from one clock in microseconds.
 */
#include "platform/terminal/key_synthesizer.hpp"

#include <algorithm>

#include "platform/pc/key_strokes.hpp"

namespace vantorel::vpc::term {
namespace {

// The scan code alone does not name the key: both Ctrl keys share 1Dh and both Alt keys 38h, and
// `extended` marks the right one.
struct ModifierKey {
  uint8_t scan;
  bool extended;
};

// Indexed as KeySynthesizer's ModifierSet: each kind, left then right.
constexpr std::array<ModifierKey, 6> kModifiers = {{
    {0x2A, false},  // left Shift
    {0x36, false},  // right Shift
    {0x1D, false},  // left Ctrl
    {0x1D, true},   // right Ctrl
    {0x38, false},  // left Alt
    {0x38, true},   // right Alt
}};

KeyEvent Make(uint8_t scan, bool extended, bool keypad_digit = false) {
  return {scan, extended, false, keypad_digit};
}

constexpr uint8_t kCapsLockScan = 0x3A;

// The ranges are the three letter rows of a PC keyboard: Q to P, A to L and Z to M. Caps Lock
// affects these keys and not the digits or punctuation.
bool IsLetterKey(const KeyStroke& stroke) {
  const uint8_t s = stroke.scan;
  return !stroke.extended &&
         ((s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32));
}
KeyEvent Break(uint8_t scan, bool extended) {
  return {scan, extended, true};
}

}  // namespace

KeySynthesizer::KeySynthesizer(bool releases_reported, int64_t first_repeat_wait_micros)
    : releases_reported_(releases_reported), first_repeat_wait_micros_(first_repeat_wait_micros) {}

std::vector<KeyEvent> KeySynthesizer::Apply(const TerminalKey& key, int64_t now_micros) {
  std::vector<KeyEvent> out = Expire(now_micros);
  if (key.modifier_only) {
    ApplyModifierKey(key, out);
    return out;
  }
  if (!key.stroke) {
    // Typed whole with each press or repeat; its release has nothing left to do.
    if (key.action != TerminalKey::Action::kRelease) TypeCharacter(key.character, out);
    return out;
  }
  // Corrected before the comparison with held keys, so that held_ stores the strokes as they are
  // sent to the PC.
  const KeyStroke stroke = UnderPcCapsLock(*key.stroke);
  auto held = FindHeld(stroke);
  // Only a first press counts: a repeat sends another make code but does not turn the lock over
  // again.
  if (key.action == TerminalKey::Action::kPress && held == held_.end() && !key.pasted &&
      stroke.scan == kCapsLockScan && !stroke.extended) {
    // The BIOS turns its Caps Lock over at this make.
    pc_caps_lock_ = !pc_caps_lock_;
  }
  if (key.action == TerminalKey::Action::kRelease) {
    // A key no longer in held_ has already had its break code, from Expire or from a character
    // typed in between, so a late release sends nothing.
    if (held != held_.end()) {
      Release(held, out);
      SetModifiers(user_held_, out);
    }
    return out;
  }
  if (key.pasted) {
    TypePasted(stroke, out);
    return out;
  }
  if (releases_reported_) {
    // Presses and repeats as the terminal says; other keys stay down.
    SetModifiers(ModifiersFor(stroke), out);
    out.push_back(Make(stroke.scan, stroke.extended, key.keypad_digit));
    // The same key may come back with other modifiers, so its stroke is replaced. Clearing the
    // deadline also covers a key pressed before releases were reported.
    if (held != held_.end()) {
      *held = {stroke, std::nullopt};
    } else {
      held_.push_back({stroke, std::nullopt});
    }
    return out;
  }
  // FindHeld compares only the physical key, so the whole stroke is checked here: Shift-A after a
  // held A is a new press, not a repeat.
  if (held != held_.end() && held->stroke == stroke) {
    // The terminal repeats the key: it is still down.
    out.push_back(Make(stroke.scan, stroke.extended, key.keypad_digit));
    // After the first repeat the shorter gap applies. With the default wait, a press at 0 is due
    // at 800,000; a repeat at 500,000 moves that to 650,000.
    held->deadline = now_micros + kRepeatGapMicros;
    return out;
  }
  // Another key: the one held was let go before it.
  ReleaseHeldKeys(out);
  SetModifiers(ModifiersFor(stroke), out);
  out.push_back(Make(stroke.scan, stroke.extended, key.keypad_digit));
  held_.push_back({stroke, now_micros + first_repeat_wait_micros_});
  return out;
}

// Also runs at the start of Apply, so a key that timed out goes up before the new one goes down,
// and only those early releases are marked as made up.
std::vector<KeyEvent> KeySynthesizer::Expire(int64_t now_micros) {
  std::vector<KeyEvent> out;
  bool released = false;
  for (auto held = held_.begin(); held != held_.end();) {
    if (held->deadline && *held->deadline <= now_micros) {
      out.push_back(Break(held->stroke.scan, held->stroke.extended));
      held = held_.erase(held);
      released = true;
    } else {
      ++held;
    }
  }
  // Without a release the modifiers stay as they are, ready for the next key that needs them.
  if (released) SetModifiers(user_held_, out);
  // The terminal never said when these keys went up.
  for (KeyEvent& event : out) event.made_up = event.release;
  return out;
}

std::optional<int64_t> KeySynthesizer::NextDeadline() const {
  std::optional<int64_t> next;
  for (const HeldKey& held : held_) {
    if (held.deadline && (!next || *held.deadline < *next)) next = held.deadline;
  }
  return next;
}

// Keys go up before modifiers. Forgetting user_held_ keeps later strokes from bringing a modifier
// back; the Caps Lock state is kept, as no event here changes it.
std::vector<KeyEvent> KeySynthesizer::ReleaseAll() {
  std::vector<KeyEvent> out;
  ReleaseHeldKeys(out);
  user_held_ = {};
  SetModifiers({}, out);
  return out;
}

void KeySynthesizer::ApplyModifierKey(const TerminalKey& key, std::vector<KeyEvent>& out) {
  if (!key.stroke) return;
  const auto slot = std::find_if(kModifiers.begin(), kModifiers.end(), [&](const ModifierKey& m) {
    return m.scan == key.stroke->scan && m.extended == key.stroke->extended;
  });
  if (slot == kModifiers.end()) return;
  const auto index = static_cast<size_t>(slot - kModifiers.begin());
  if (key.action == TerminalKey::Action::kRelease) {
    user_held_[index] = false;
    // A stroke that did not need this modifier may have lifted it already; a second break is not
    // sent.
    if (down_[index]) out.push_back(Break(slot->scan, slot->extended));
    down_[index] = false;
    return;
  }
  // A press, or a repeat: a modifier key held down repeats like any key.
  user_held_[index] = true;
  down_[index] = true;
  out.push_back(Make(slot->scan, slot->extended));
}

void KeySynthesizer::TypeCharacter(uint8_t cp437, std::vector<KeyEvent>& out) {
  // Alt and the keypad digits work only with nothing else held.
  ReleaseHeldKeys(out);
  SetModifiers({}, out);
  // A letter is typed with its own key, with Shift corrected for Caps Lock; other characters go
  // through EventsForCharacter.
  std::optional<KeyStroke> letter = StrokeForAscii(cp437);
  const std::vector<KeyEvent> typed = letter && IsLetterKey(*letter)
                                          ? StrokeEvents(UnderPcCapsLock(*letter))
                                          : EventsForCharacter(cp437);
  // These events bypass held_ and down_, so they must themselves release whatever they press.
  out.insert(out.end(), typed.begin(), typed.end());
  SetModifiers(user_held_, out);
}

// Make and break go out together and the key never enters held_, so equal characters in a row are
// separate presses rather than repeats.
void KeySynthesizer::TypePasted(const KeyStroke& stroke, std::vector<KeyEvent>& out) {
  ReleaseHeldKeys(out);
  SetModifiers(ModifiersFor(stroke), out);
  out.push_back(Make(stroke.scan, stroke.extended));
  out.push_back(Break(stroke.scan, stroke.extended));
  SetModifiers(user_held_, out);
}

// Erasing makes `held` invalid, and the modifiers are left to the caller.
void KeySynthesizer::Release(std::vector<HeldKey>::iterator held, std::vector<KeyEvent>& out) {
  out.push_back(Break(held->stroke.scan, held->stroke.extended));
  held_.erase(held);
}

void KeySynthesizer::ReleaseHeldKeys(std::vector<KeyEvent>& out) {
  for (const HeldKey& held : held_) out.push_back(Break(held.stroke.scan, held.stroke.extended));
  held_.clear();
}

KeySynthesizer::ModifierSet KeySynthesizer::ModifiersFor(const KeyStroke& stroke) const {
  // The order has to match the pairs in kModifiers: Ctrl is kind 1, so its keys are at 2 and 3.
  const std::array<bool, 3> needed = {stroke.shift, stroke.ctrl, stroke.alt};
  ModifierSet target{};
  for (size_t kind = 0; kind < needed.size(); ++kind) {
    if (!needed[kind]) continue;
    const size_t left = 2 * kind, right = left + 1;
    // Whichever sides are down stay as they are, which avoids needless events.
    if (down_[left] || down_[right]) {
      target[left] = down_[left];
      target[right] = down_[right];
    } else {
      // Reached when an earlier stroke lifted the modifier or the user holds none: right only if
      // the user holds right alone.
      target[user_held_[right] && !user_held_[left] ? right : left] = true;
    }
  }
  return target;
}

// Only differences send events, and down_ is updated with each. Going from left Shift to left Ctrl
// sends the Shift break, then the Ctrl make.
void KeySynthesizer::SetModifiers(const ModifierSet& target, std::vector<KeyEvent>& out) {
  // Releases first, in the reverse of the order of going down.
  for (size_t i = kModifierKeys; i-- > 0;) {
    if (down_[i] && !target[i]) {
      out.push_back(Break(kModifiers[i].scan, kModifiers[i].extended));
      down_[i] = false;
    }
  }
  for (size_t i = 0; i < kModifierKeys; ++i) {
    if (!down_[i] && target[i]) {
      out.push_back(Make(kModifiers[i].scan, kModifiers[i].extended));
      down_[i] = true;
    }
  }
}

KeyStroke KeySynthesizer::UnderPcCapsLock(KeyStroke stroke) const {
  // With Caps Lock on, a capital A must be sent without Shift and a small one with it. Ctrl and
  // Alt combinations keep their Shift as given.
  if (pc_caps_lock_ && IsLetterKey(stroke) && !stroke.ctrl && !stroke.alt) {
    stroke.shift = !stroke.shift;
  }
  return stroke;
}

// Modifiers are left out of the comparison because they may change while the key is down: the
// release of a small a must still find the key pressed as a capital.
std::vector<KeySynthesizer::HeldKey>::iterator KeySynthesizer::FindHeld(const KeyStroke& stroke) {
  return std::find_if(held_.begin(), held_.end(), [&](const HeldKey& held) {
    return held.stroke.scan == stroke.scan && held.stroke.extended == stroke.extended;
  });
}

}  // namespace vantorel::vpc::term
