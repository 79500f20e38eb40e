#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.hpp"

namespace vantorel::vpc {

// One key typed with the shift keys held for it, on a US keyboard.
struct KeyStroke {
  uint8_t scan = 0;
  bool extended = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The physical events of a stroke: the shift keys go down, the key goes down
// and up, the shift keys come up.
std::vector<KeyEvent> StrokeEvents(const KeyStroke& stroke);

// The stroke that types a printable ASCII character (20h-7Eh).
std::optional<KeyStroke> StrokeForAscii(uint8_t ch);

// The events that type one code page 437 character: its stroke where the
// keyboard has one, else Alt held while its decimal code is typed on the keypad.
std::vector<KeyEvent> EventsForCharacter(uint8_t cp437);

// A stroke by name: "Esc", "Enter", "Tab", "Backspace", "Space", "Up", "Down",
// "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1".."F12",
// a single character, each with optional "Shift-", "Ctrl-" and "Alt-" prefixes
// ("Alt-E", "Shift-Tab", "Ctrl-Right", "Alt-="). Case-insensitive names.
// The cursor keys, Ins and Del are the grey keys. Also: "Escape", "Return",
// "PageUp", "PageDown", "Insert", "Delete", "CapsLock", "NumLock",
// "ScrollLock", the keypad as "Kp0".."Kp9", "Kp.", "Kp+", "Kp-", "Kp*",
// "Kp/", "KpEnter", and "Break" (the grey Break key, which comes with Ctrl),
// "PrtSc", "SysReq". Prefixes combine ("Ctrl-Alt-X", "Shift-Ctrl-Left").
std::optional<KeyStroke> StrokeByName(std::string_view name);

}  // namespace vantorel::vpc
