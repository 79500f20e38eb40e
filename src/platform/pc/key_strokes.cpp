#include "platform/pc/key_strokes.hpp"

#include <array>
#include <cctype>
#include <string>

namespace vantorel::vpc {
namespace {

constexpr uint8_t kLeftShiftScan = 0x2A;
constexpr uint8_t kCtrlScan = 0x1D;
constexpr uint8_t kAltScan = 0x38;

// The printable keys of a US keyboard, row by row from the make code that
// starts the row: the character without and with Shift.
struct KeyRowChars {
  uint8_t first_scan;
  std::string_view normal;
  std::string_view shifted;
};

constexpr std::array<KeyRowChars, 4> kRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
}};

// The make codes of the keypad digits 0-9 (not the grey keys).
constexpr std::array<uint8_t, 10> kKeypadDigitScans = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                       0x4C, 0x4D, 0x47, 0x48, 0x49};

struct NamedKey {
  std::string_view name;  // lower case
  uint8_t scan;
  bool extended;
};

constexpr std::array<NamedKey, 35> kNamedKeys = {{
    {"esc", 0x01, false},      {"escape", 0x01, false},  {"enter", 0x1C, false},
    {"return", 0x1C, false},   {"tab", 0x0F, false},     {"backspace", 0x0E, false},
    {"space", 0x39, false},    {"up", 0x48, true},       {"down", 0x50, true},
    {"left", 0x4B, true},      {"right", 0x4D, true},    {"home", 0x47, true},
    {"end", 0x4F, true},       {"pgup", 0x49, true},     {"pageup", 0x49, true},
    {"pgdn", 0x51, true},      {"pagedown", 0x51, true}, {"ins", 0x52, true},
    {"insert", 0x52, true},    {"del", 0x53, true},      {"delete", 0x53, true},
    {"capslock", 0x3A, false}, {"numlock", 0x45, false}, {"scrolllock", 0x46, false},
    {"kpenter", 0x1C, true},   {"kp/", 0x35, true},      {"kp*", 0x37, false},
    {"kp-", 0x4A, false},      {"kp+", 0x4E, false},     {"kp.", 0x53, false},
    {"f11", 0x57, false},      {"f12", 0x58, false},     {"break", 0x46, true},
    {"prtsc", 0x37, true},     {"sysreq", 0x54, false},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A name without its prefixes: a key of kNamedKeys, F1-F10, Kp0-Kp9, or one character.
std::optional<KeyStroke> BaseStroke(std::string_view name) {
  if (name.size() == 1) return StrokeForAscii(static_cast<uint8_t>(name[0]));
  const std::string lower = Lower(name);
  for (const NamedKey& key : kNamedKeys) {
    if (lower == key.name) {
      // The Break key sends its code only while Ctrl is down.
      return KeyStroke{key.scan, key.extended, false, key.name == "break", false};
    }
  }
  if (lower.size() == 3 && lower.starts_with("kp") &&
      std::isdigit(static_cast<unsigned char>(lower[2]))) {
    return KeyStroke{kKeypadDigitScans[lower[2] - '0'], false, false, false, false};
  }
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int n = 0;
    for (char c : lower.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10 && lower[1] != '0') {
      return KeyStroke{static_cast<uint8_t>(0x3A + n), false, false, false, false};
    }
  }
  return std::nullopt;
}

std::vector<KeyEvent> AltKeypadEvents(uint8_t code) {
  std::vector<KeyEvent> events = {{kAltScan, false, false}};
  const std::string digits = std::to_string(code);
  for (char d : digits) {
    const uint8_t scan = kKeypadDigitScans[d - '0'];
    events.push_back({scan, false, false});
    events.push_back({scan, false, true});
  }
  events.push_back({kAltScan, false, true});
  return events;
}

}  // namespace

std::vector<KeyEvent> StrokeEvents(const KeyStroke& stroke) {
  std::vector<uint8_t> modifiers;
  if (stroke.shift) modifiers.push_back(kLeftShiftScan);
  if (stroke.ctrl) modifiers.push_back(kCtrlScan);
  if (stroke.alt) modifiers.push_back(kAltScan);
  std::vector<KeyEvent> events;
  for (uint8_t m : modifiers) events.push_back({m, false, false});
  events.push_back({stroke.scan, stroke.extended, false});
  events.push_back({stroke.scan, stroke.extended, true});
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) events.push_back({*m, false, true});
  return events;
}

std::optional<KeyStroke> StrokeForAscii(uint8_t ch) {
  if (ch == ' ') return KeyStroke{0x39};
  for (const KeyRowChars& row : kRows) {
    for (size_t i = 0; i < row.normal.size(); ++i) {
      const auto scan = static_cast<uint8_t>(row.first_scan + i);
      if (static_cast<uint8_t>(row.normal[i]) == ch) return KeyStroke{scan};
      if (static_cast<uint8_t>(row.shifted[i]) == ch) return KeyStroke{scan, false, true};
    }
  }
  return std::nullopt;
}

std::vector<KeyEvent> EventsForCharacter(uint8_t cp437) {
  switch (cp437) {
    case 0x08:
      return StrokeEvents({0x0E});  // Backspace
    case 0x09:
      return StrokeEvents({0x0F});  // Tab
    case 0x0D:
      return StrokeEvents({0x1C});  // Enter
    case 0x1B:
      return StrokeEvents({0x01});  // Esc
    default:
      break;
  }
  if (cp437 >= 0x01 && cp437 <= 0x1A) {
    KeyStroke stroke = *StrokeForAscii(static_cast<uint8_t>('a' + cp437 - 1));
    stroke.ctrl = true;
    return StrokeEvents(stroke);
  }
  if (auto stroke = StrokeForAscii(cp437)) return StrokeEvents(*stroke);
  // No key of its own: Alt + the decimal code on the keypad. (Code 0 gives
  // nothing this way, as on a PC.)
  return AltKeypadEvents(cp437);
}

std::optional<KeyStroke> StrokeByName(std::string_view name) {
  bool shift = false, ctrl = false, alt = false;
  // Prefixes in any order and case; a name ending in '-' ("Alt--") keeps it as its key.
  for (;;) {
    const std::string lower = Lower(name.substr(0, 6));
    if (name.size() > 6 && lower == "shift-") {
      shift = true;
      name.remove_prefix(6);
    } else if (name.size() > 5 && lower.starts_with("ctrl-")) {
      ctrl = true;
      name.remove_prefix(5);
    } else if (name.size() > 4 && lower.starts_with("alt-")) {
      alt = true;
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  std::optional<KeyStroke> stroke = BaseStroke(name);
  if (!stroke) return std::nullopt;
  // "Ctrl-A" and "Alt-E" mean the letter key, not Shift with it.
  if ((ctrl || alt) && name.size() == 1 && std::isupper(static_cast<unsigned char>(name[0]))) {
    stroke->shift = false;
  }
  stroke->shift = stroke->shift || shift;
  stroke->ctrl = stroke->ctrl || ctrl;
  stroke->alt = stroke->alt || alt;
  return stroke;
}

}  // namespace vantorel::vpc
