#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::test {

// A terminal emulator (libvterm) screen that tests feed bytes to and read
// back cell by cell, with the cursor's visibility and shape as it was told.
class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);

  VTermScreenCell Cell(int row, int column) const;
  char32_t Glyph(int row, int column) const;  // an empty cell reads as a space
  // The colours shown, as 0xRRGGBB.
  uint32_t Foreground(int row, int column) const;
  uint32_t Background(int row, int column) const;
  // True where no colour was ever set: the terminal's theme shows through.
  bool DefaultBackground(int row, int column) const;
  // Everything one cell shows, in words, to compare cells and report them.
  std::string Describe(int row, int column) const;

  VTermPos CursorPosition() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool cursor_blinks() const { return cursor_blinks_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  uint32_t Rgb(VTermColor colour) const;

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  bool cursor_blinks_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
};

}  // namespace vantorel::test
