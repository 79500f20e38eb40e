#include "platform/terminal/attribute_pens.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
// Any character that shows a glyph: the look of a cell differs from that of
// its attribute only where the character is blank.
constexpr uint8_t kVisibleCharacter = 'A';

}  // namespace

AttributePens::AttributePens(const TerminalCaps& caps)
    : depth_(caps.depth),
      colourless_(caps.set_foreground.empty() || caps.set_background.empty()),
      terminal_blink_(!caps.blink.empty() && !caps.exit_attributes.empty()) {}

const AttributePens::Table& AttributePens::For(const AttributeRules& rules) {
  AttributeRules read = rules;
  // The terminal blinks the cells itself, so they are always in their
  // shown phase here.
  if (terminal_blink_) read.blink_visible = true;
  const size_t key =
      (read.monochrome ? 4 : 0) | (read.blink_enabled ? 2 : 0) | (read.blink_visible ? 1 : 0);
  if (!tables_[key]) tables_[key] = Make(read);
  return *tables_[key];
}

AttributePens::Table AttributePens::Make(const AttributeRules& rules) const {
  Table table;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const uint8_t byte = static_cast<uint8_t>(attribute);
    const CellLook look = LookOf(kVisibleCharacter, byte, rules);
    AttributePen& entry = table[attribute];
    entry.pen = PenFor(look, depth_, colourless_);
    entry.pen.blink = terminal_blink_ && rules.blink_enabled && (byte & kBlinkBit) != 0;
    entry.hides_glyph = look.glyph == U' ';
  }
  return table;
}

}  // namespace vantorel::vpc::term
