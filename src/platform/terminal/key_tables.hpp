#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/key_strokes.hpp"
#include "platform/terminal/terminal_key.hpp"

namespace vantorel::vpc::term {

// The PC keys behind the bytes and sequences terminals send in the xterm
// and VT forms that terminfo descriptions do not list.

// A single byte typed: printable ASCII, or a control byte as the Ctrl key
// combination that gives it on a PC (01h Ctrl-A, 00h Ctrl-2, 1Eh Ctrl-6),
// 0Dh Enter, 09h Tab, 1Bh Esc and 7Fh Backspace. 08h is Backspace on a
// terminal whose Backspace key sends it, Ctrl-H elsewhere.
std::optional<KeyStroke> StrokeForByte(uint8_t byte, bool ctrl_h_is_backspace);

// The same byte after an ESC: the key with Alt. A capital letter is the
// letter key (Alt-Shift-E and Alt-E give the same key word on a PC).
std::optional<KeyStroke> AltStrokeForByte(uint8_t byte, bool ctrl_h_is_backspace);

// CSI n ~ : Home, Ins, Del, End, PgUp, PgDn and F1-F12.
std::optional<KeyStroke> StrokeForTildeNumber(int number);
// CSI X and SS3 X for X in A B C D (cursor keys), H F (Home, End), P Q R S (F1-F4).
std::optional<KeyStroke> StrokeForCursorFinal(char final);
// SS3 X: the cursor forms above, and the keypad in application mode.
std::optional<KeyStroke> StrokeForSs3Final(char final);
// SS3 X is a keypad digit or the keypad point in application mode (p-y, n).
bool Ss3FinalIsKeypadDigit(char final);

// The modifier parameter of xterm and the kitty protocol: 1 plus bits
// 1 Shift, 2 Alt, 4 Ctrl (the higher bits, Super and the locks, are ignored).
struct KeyModifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};
KeyModifiers ModifiersFromParameter(int parameter);
KeyStroke WithModifiers(KeyStroke stroke, KeyModifiers modifiers);

// Kitty's event type sub-parameter: 1 press, 2 repeat, 3 release.
TerminalKey::Action ActionFromEventType(int event_type);

TerminalKey KeyForStroke(const KeyStroke& stroke);
// A keypad digit or point typed as such: its keypad key.
TerminalKey KeypadDigitKey(const KeyStroke& stroke);
// A code page 437 character that is typed whole (with Alt and the keypad
// where no key types it).
TerminalKey KeyForCp437(uint8_t cp437);

// A Unicode character typed: its key when it is printable ASCII, else its
// code page 437 code as a character without a key; nothing when code page
// 437 lacks it.
std::optional<TerminalKey> KeyForCharacter(char32_t ch);

}  // namespace vantorel::vpc::term
