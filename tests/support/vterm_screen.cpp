/*
 * Feeds bytes to a libvterm terminal and reads back the cells and cursor that result. Feed runs
 * the parser, which updates the screen and calls OnTermProp when a cursor property is set. The
 * cell readers go through Cell, and Rgb turns a cell's colour into one number. Rows and columns
 * count from 0, as in libvterm.
 */
#include "support/vterm_screen.hpp"

#include <cstdio>

namespace vantorel::test {

VtermScreen::VtermScreen(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), screen_(vterm_obtain_screen(vterm_)) {
  vterm_set_utf8(vterm_, 1);
  // libvterm keeps a pointer to this table, not a copy, so it must live as long as the terminal.
  // The reset comes last so that the cursor properties it announces reach OnTermProp.
  callbacks_.settermprop = &VtermScreen::OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // Frees the screen and state as well, since they belong to the terminal.
  vterm_free(vterm_);
}

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

VTermScreenCell VtermScreen::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return cell;
}

char32_t VtermScreen::Glyph(int row, int column) const {
  // Only the first code point is taken; combining marks after it are left out.
  const uint32_t ch = Cell(row, column).chars[0];
  return ch == 0 ? U' ' : static_cast<char32_t>(ch);
}

uint32_t VtermScreen::Rgb(VTermColor colour) const {
  // Converts the by-value copy in place. The conversion drops the default-colour marks, so
  // DefaultBackground and Describe test the unconverted cell. Red 0x12, green 0x34, blue 0x56 give
  // 0x123456.
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
}

uint32_t VtermScreen::Foreground(int row, int column) const {
  return Rgb(Cell(row, column).fg);
}

uint32_t VtermScreen::Background(int row, int column) const {
  return Rgb(Cell(row, column).bg);
}

bool VtermScreen::DefaultBackground(int row, int column) const {
  const VTermScreenCell cell = Cell(row, column);
  return VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

std::string VtermScreen::Describe(int row, int column) const {
  const VTermScreenCell cell = Cell(row, column);
  char text[160];
  std::snprintf(text, sizeof text, "U+%04X fg %06X%s bg %06X%s%s%s%s%s width %d",
                static_cast<unsigned>(Glyph(row, column)), Foreground(row, column),
                VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? " (default)" : "", Background(row, column),
                VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? " (default)" : "",
                cell.attrs.bold ? " bold" : "", cell.attrs.underline ? " underline" : "",
                cell.attrs.blink ? " blink" : "", cell.attrs.reverse ? " reverse" : "",
                static_cast<int>(cell.width));
  return text;
}

VTermPos VtermScreen::CursorPosition() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos;
}

int VtermScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = value->boolean != 0;
      return 1;
    case VTERM_PROP_CURSORBLINK:
      self->cursor_blinks_ = value->boolean != 0;
      return 1;
    case VTERM_PROP_CURSORSHAPE:
      self->cursor_shape_ = value->number;
      return 1;
    default:
      // Zero tells libvterm that the property was not handled.
      return 0;
  }
}

}  // namespace vantorel::test
