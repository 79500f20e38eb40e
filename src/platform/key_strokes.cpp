/*
 * Answers each lookup with nothing: no stroke for a name or code, and no events to deliver.
 */
#include "platform/key_strokes.hpp"

namespace vpc {
std::vector<KeyEvent> StrokeEvents(const KeyStroke&) { return {}; }
std::optional<KeyStroke> StrokeForAscii(uint8_t) { return std::nullopt; }
std::vector<KeyEvent> EventsForCharacter(uint8_t) { return {}; }
std::optional<KeyStroke> StrokeByName(std::string_view) { return std::nullopt; }
}  // namespace vpc
