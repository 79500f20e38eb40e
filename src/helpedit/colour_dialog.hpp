#pragma once

#include <cstdint>

namespace vantorel::vlu {

class KeyboardServices;
class Screen;

// Lets the user cycle the four colours of a framed window with the keys 1
// to 4 until Y, repainting the window (at `row`, `column`, `height` rows by
// `width` columns, frame included) after every change. Foregrounds are
// 0..15, backgrounds 00h..70h; the four bytes are changed in place. The
// window itself belongs to the caller; only its cells on the screen are
// repainted. The dialog's box stands three rows below the window's top at
// column 29, moved up (or left) just enough to lie whole on the screen.
void ChooseColours(Screen& screen, KeyboardServices& keys, uint8_t row, uint8_t column,
                   uint8_t height, uint8_t width, uint8_t& text_fore, uint8_t& text_back,
                   uint8_t& frame_fore, uint8_t& frame_back);

}  // namespace vantorel::vlu
