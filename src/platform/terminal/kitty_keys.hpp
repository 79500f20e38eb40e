#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/key_strokes.hpp"
#include "platform/terminal/key_tables.hpp"
#include "platform/terminal/terminal_key.hpp"

namespace vantorel::vpc::term {

// Key numbers of the kitty keyboard protocol that are not characters
// (Esc 27, Enter 13, Tab 9, Backspace 127, and the private-use numbers
// from 57344 up: keypad, lock and modifier keys, F13 and beyond).
struct KittyFunctionalKey {
  KeyStroke stroke;
  // A Shift, Ctrl or Alt key by itself: `stroke` is just its scan code.
  bool modifier = false;
  // A keypad digit or point: with Num Lock on it types a character, which
  // the report's text then says.
  bool types_text = false;
};
// Nothing for a number that is no functional key of the protocol, and for
// the functional keys a PC keyboard lacks (Super, Hyper, Meta, the media
// keys, F13 and beyond).
std::optional<KittyFunctionalKey> KittyFunctionalKeyFor(uint32_t number);

// The number lies where the protocol puts its functional keys, so it is
// never a character.
bool IsKittyFunctionalNumber(uint32_t number);

// The keys of a report `CSI number ; modifiers ; text u`, as the key's press
// gives them: the key first; any further characters of the text follow as
// characters without a key. With the text present and neither Ctrl nor Alt
// held, the text decides the key (it carries the keyboard layout and the
// shift state); otherwise the key number, which is the unshifted key, with
// the modifiers. A keypad digit or point whose text is its own character
// stays the keypad key, marked as typing it. Empty when the report names no
// key this keyboard has.
std::vector<TerminalKey> KittyReportKeys(uint32_t number, KeyModifiers modifiers,
                                         const std::vector<char32_t>& text);

}  // namespace vantorel::vpc::term
