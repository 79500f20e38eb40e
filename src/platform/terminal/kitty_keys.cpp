#include "platform/terminal/kitty_keys.hpp"

#include <array>
#include <string_view>

namespace vantorel::vpc::term {
namespace {

constexpr uint32_t kFirstFunctional = 57344;  // U+E000, the private use area
constexpr uint32_t kLastFunctional = 63743;   // U+F8FF

struct NamedNumber {
  uint32_t number;
  std::string_view name;
};

constexpr std::array<NamedNumber, 48> kNamedNumbers = {{
    {27, "Esc"},
    {13, "Enter"},
    {9, "Tab"},
    {127, "Backspace"},
    // The lock keys reach the PC as keys (a program reading the keyboard's
    // codes sees them); the terminal has applied its own locks to the text
    // it reports already.
    {57358, "CapsLock"},
    {57359, "ScrollLock"},
    {57360, "NumLock"},
    // F1-F12 by number (terminals send them in the legacy forms, but the
    // numbers exist).
    {57364, "F1"},
    {57365, "F2"},
    {57366, "F3"},
    {57367, "F4"},
    {57368, "F5"},
    {57369, "F6"},
    {57370, "F7"},
    {57371, "F8"},
    {57372, "F9"},
    {57373, "F10"},
    {57374, "F11"},
    {57375, "F12"},
    // The keypad: 57399-57408 the digits, then the point and the operators.
    {57399, "Kp0"},
    {57400, "Kp1"},
    {57401, "Kp2"},
    {57402, "Kp3"},
    {57403, "Kp4"},
    {57404, "Kp5"},
    {57405, "Kp6"},
    {57406, "Kp7"},
    {57407, "Kp8"},
    {57408, "Kp9"},
    {57409, "Kp."},
    {57410, "Kp/"},
    {57411, "Kp*"},
    {57412, "Kp-"},
    {57413, "Kp+"},
    {57414, "KpEnter"},
    {57415, "="},
    {57416, ","},
    // The keypad with Num Lock off. These are the grey keys: the user saw
    // a cursor key on the real keyboard, and the PC's Num Lock (which a
    // program may set) must not turn it into a digit.
    {57417, "Left"},
    {57418, "Right"},
    {57419, "Up"},
    {57420, "Down"},
    {57421, "PgUp"},
    {57422, "PgDn"},
    {57423, "Home"},
    {57424, "End"},
    {57425, "Ins"},
    {57426, "Del"},
    {57427, "Kp5"},
}};

constexpr uint32_t kFirstKeypadDigit = 57399;
constexpr uint32_t kKeypadPoint = 57409;

struct ModifierNumber {
  uint32_t number;
  uint8_t scan;
  bool extended;
};

constexpr std::array<ModifierNumber, 6> kModifierNumbers = {{
    {57441, 0x2A, false},  // left Shift
    {57442, 0x1D, false},  // left Ctrl
    {57443, 0x38, false},  // left Alt
    {57447, 0x36, false},  // right Shift
    {57448, 0x1D, true},   // right Ctrl
    {57449, 0x38, true},   // right Alt
}};

// The character a keypad digit or the point types with Num Lock on.
char32_t KeypadCharacter(uint32_t number) {
  return number == kKeypadPoint ? U'.' : static_cast<char32_t>(U'0' + (number - kFirstKeypadDigit));
}

std::vector<TerminalKey> TextKeys(const std::vector<char32_t>& text) {
  std::vector<TerminalKey> keys;
  for (char32_t ch : text) {
    std::optional<TerminalKey> key = KeyForCharacter(ch);
    if (!key) continue;
    if (!keys.empty() && key->stroke) {
      // Only the first character is the key pressed; the others are typed
      // whole, as characters.
      key = KeyForCp437(static_cast<uint8_t>(ch));
    }
    keys.push_back(*key);
  }
  return keys;
}

}  // namespace

std::optional<KittyFunctionalKey> KittyFunctionalKeyFor(uint32_t number) {
  for (const ModifierNumber& m : kModifierNumbers) {
    if (m.number == number) return KittyFunctionalKey{{m.scan, m.extended}, true, false};
  }
  for (const NamedNumber& n : kNamedNumbers) {
    if (n.number == number) {
      const bool types_text = number >= kFirstKeypadDigit && number <= kKeypadPoint;
      return KittyFunctionalKey{*StrokeByName(n.name), false, types_text};
    }
  }
  return std::nullopt;
}

bool IsKittyFunctionalNumber(uint32_t number) {
  return number >= kFirstFunctional && number <= kLastFunctional;
}

std::vector<TerminalKey> KittyReportKeys(uint32_t number, KeyModifiers modifiers,
                                         const std::vector<char32_t>& text) {
  const bool text_decides = !text.empty() && !modifiers.ctrl && !modifiers.alt;
  if (std::optional<KittyFunctionalKey> key = KittyFunctionalKeyFor(number)) {
    if (key->modifier) {
      TerminalKey modifier = KeyForStroke(key->stroke);
      modifier.modifier_only = true;
      return {modifier};
    }
    if (key->types_text && text_decides) {
      if (text.size() == 1 && text[0] == KeypadCharacter(number)) {
        return {KeypadDigitKey(key->stroke)};
      }
      std::vector<TerminalKey> keys = TextKeys(text);
      if (!keys.empty()) return keys;
    }
    return {KeyForStroke(WithModifiers(key->stroke, modifiers))};
  }
  if (IsKittyFunctionalNumber(number)) return {};
  if (text_decides) {
    std::vector<TerminalKey> keys = TextKeys(text);
    if (!keys.empty()) return keys;
  }
  std::optional<TerminalKey> key = KeyForCharacter(number);
  if (!key) return {};
  // A character without a key of its own takes no modifiers: it is typed
  // with Alt and the keypad.
  if (key->stroke) key->stroke = WithModifiers(*key->stroke, modifiers);
  return {*key};
}

}  // namespace vantorel::vpc::term
