#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/pen.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc::term {

// What one attribute byte shows on the terminal, whatever the character.
struct AttributePen {
  Pen pen;
  bool hides_glyph = false;  // the cell shows a space (invisible, or blinking in its hidden phase)
};

// The pens of all 256 attribute bytes, one table for each way of reading
// them (monochrome, blink enabled, blink phase), each made the first time
// it is asked for: a frame's cells then cost a look-up each.
class AttributePens {
 public:
  using Table = std::array<AttributePen, 256>;

  explicit AttributePens(const TerminalCaps& caps);

  // True when blinking cells are drawn with the terminal's own blink
  // attribute, in their shown phase, instead of being redrawn at each phase.
  bool TerminalBlinks() const { return terminal_blink_; }

  const Table& For(const AttributeRules& rules);

 private:
  Table Make(const AttributeRules& rules) const;

  ColourDepth depth_;
  bool colourless_;
  bool terminal_blink_;
  std::array<std::optional<Table>, 8> tables_;
};

}  // namespace vantorel::vpc::term
