/*
 * Translates single bytes, sequence numbers, final letters and characters into PC key strokes by
 * switch and table lookup. The functions keep no state, and input without a key gives an empty
 * result that the caller must check. Results are built in layers: a lookup gives the plain stroke,
 * WithModifiers adds Shift, Alt and Ctrl, and KeyForStroke or KeyForCp437 wraps it as a
 * TerminalKey.
 */
#include "platform/terminal/key_tables.hpp"

#include <array>
#include <string_view>

#include "platform/pc/cp437.hpp"

namespace vantorel::vpc::term {
namespace {

struct NumberedKey {
  int number;
  std::string_view name;
};

// Home and End each appear under two numbers, since terminals differ. The numbers have gaps (16
// and 22, for example), so they cannot be turned into F keys by subtraction.
constexpr std::array<NumberedKey, 20> kTildeKeys = {{
    {1, "Home"}, {2, "Ins"}, {3, "Del"}, {4, "End"},  {5, "PgUp"}, {6, "PgDn"}, {7, "Home"},
    {8, "End"},  {11, "F1"}, {12, "F2"}, {13, "F3"},  {14, "F4"},  {15, "F5"},  {17, "F6"},
    {18, "F7"},  {19, "F8"}, {20, "F9"}, {21, "F10"}, {23, "F11"}, {24, "F12"},
}};

struct LetteredKey {
  char final;
  std::string_view name;
};

// One table serves both the CSI and the SS3 forms.
constexpr std::array<LetteredKey, 10> kCursorKeys = {{
    {'A', "Up"},
    {'B', "Down"},
    {'C', "Right"},
    {'D', "Left"},
    {'H', "Home"},
    {'F', "End"},
    {'P', "F1"},
    {'Q', "F2"},
    {'R', "F3"},
    {'S', "F4"},
}};

// The keypad in application mode (tmux sends it so, and xterm with its Num
// Lock off). The digits and the point are the keypad's own keys typing
// their characters: the PC's own Num Lock, which the program may have set
// either way, must not turn them into cursor keys. The operators and Enter
// are keypad keys whatever Num Lock says; the comma and the equals sign,
// which a PC's keypad lacks, are the main block's.
constexpr std::array<LetteredKey, 18> kKeypadKeys = {{
    {'M', "KpEnter"},
    {'j', "Kp*"},
    {'k', "Kp+"},
    {'m', "Kp-"},
    {'o', "Kp/"},
    {'l', ","},
    {'X', "="},
    {'n', "Kp."},
    {'p', "Kp0"},
    {'q', "Kp1"},
    {'r', "Kp2"},
    {'s', "Kp3"},
    {'t', "Kp4"},
    {'u', "Kp5"},
    {'v', "Kp6"},
    {'w', "Kp7"},
    {'x', "Kp8"},
    {'y', "Kp9"},
}};

}  // namespace

// The named cases must come before the Ctrl range below: 08h, 09h and 0Dh lie inside it and would
// otherwise come out as Ctrl-H, Ctrl-I and Ctrl-M.
std::optional<KeyStroke> StrokeForByte(uint8_t byte, bool ctrl_h_is_backspace) {
  switch (byte) {
    case 0x0D:
      return StrokeByName("Enter");
    case 0x09:
      return StrokeByName("Tab");
    case 0x1B:
      return StrokeByName("Esc");
    case 0x7F:
      return StrokeByName("Backspace");
    case 0x08:
      return StrokeByName(ctrl_h_is_backspace ? "Backspace" : "Ctrl-H");
    case 0x00:
      return StrokeByName("Ctrl-2");
    case 0x1C:
      return StrokeByName("Ctrl-\\");
    case 0x1D:
      return StrokeByName("Ctrl-]");
    case 0x1E:
      return StrokeByName("Ctrl-6");
    case 0x1F:
      return StrokeByName("Ctrl--");
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    // 03h gives 'a' + 2, the C key with Ctrl. The small letter is looked up so that no Shift comes
    // with it, and the dereference relies on each letter from a to z having a stroke.
    KeyStroke stroke = *StrokeForAscii(static_cast<uint8_t>('a' + byte - 1));
    stroke.ctrl = true;
    return stroke;
  }
  return StrokeForAscii(byte);
}

std::optional<KeyStroke> AltStrokeForByte(uint8_t byte, bool ctrl_h_is_backspace) {
  std::optional<KeyStroke> stroke = StrokeForByte(byte, ctrl_h_is_backspace);
  if (!stroke) return std::nullopt;
  // Only letters lose Shift: other shifted characters keep it, as Alt with the bare key would be a
  // different key. Control bytes keep their Ctrl, so 01h becomes Ctrl-Alt-A.
  if (byte >= 'A' && byte <= 'Z') stroke->shift = false;
  stroke->alt = true;
  return stroke;
}

std::optional<KeyStroke> StrokeForTildeNumber(int number) {
  for (const NumberedKey& key : kTildeKeys) {
    if (key.number == number) return StrokeByName(key.name);
  }
  return std::nullopt;
}

std::optional<KeyStroke> StrokeForCursorFinal(char final) {
  for (const LetteredKey& key : kCursorKeys) {
    if (key.final == final) return StrokeByName(key.name);
  }
  return std::nullopt;
}

std::optional<KeyStroke> StrokeForSs3Final(char final) {
  // The two tables share no letter, so the order of the lookups does not affect the result.
  if (auto stroke = StrokeForCursorFinal(final)) return stroke;
  for (const LetteredKey& key : kKeypadKeys) {
    if (key.final == final) return StrokeByName(key.name);
  }
  return std::nullopt;
}

bool Ss3FinalIsKeypadDigit(char final) {
  return final == 'n' || (final >= 'p' && final <= 'y');
}

// A parameter of 6 leaves 5 after the 1 is taken off, which is bits 1 and 4: Shift and Ctrl. An
// absent parameter read as 0 gives no modifiers.
KeyModifiers ModifiersFromParameter(int parameter) {
  if (parameter < 1) return {};
  const int bits = parameter - 1;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// Modifiers are only added, so a Shift that the stroke itself needs survives a parameter without
// it.
KeyStroke WithModifiers(KeyStroke stroke, KeyModifiers modifiers) {
  stroke.shift = stroke.shift || modifiers.shift;
  stroke.alt = stroke.alt || modifiers.alt;
  stroke.ctrl = stroke.ctrl || modifiers.ctrl;
  return stroke;
}

TerminalKey::Action ActionFromEventType(int event_type) {
  switch (event_type) {
    case 2:
      return TerminalKey::Action::kRepeat;
    case 3:
      return TerminalKey::Action::kRelease;
    // A missing or unknown event type counts as a press.
    default:
      return TerminalKey::Action::kPress;
  }
}

TerminalKey KeyForStroke(const KeyStroke& stroke) {
  TerminalKey key;
  key.stroke = stroke;
  return key;
}

TerminalKey KeypadDigitKey(const KeyStroke& stroke) {
  TerminalKey key = KeyForStroke(stroke);
  key.keypad_digit = true;
  return key;
}

// The stroke stays empty, which is how KeySynthesizer::Apply knows to type the character whole.
TerminalKey KeyForCp437(uint8_t cp437) {
  TerminalKey key;
  key.character = cp437;
  return key;
}

// A small e with an acute accent, U+00E9, has no ASCII key and becomes the character 82h.
std::optional<TerminalKey> KeyForCharacter(char32_t ch) {
  if (ch < 0x80) {
    std::optional<KeyStroke> stroke = StrokeForAscii(static_cast<uint8_t>(ch));
    if (!stroke) return std::nullopt;
    return KeyForStroke(*stroke);
  }
  std::optional<uint8_t> code = UnicodeToCp437(ch);
  if (!code) return std::nullopt;
  return KeyForCp437(*code);
}

}  // namespace vantorel::vpc::term
