#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vantorel::test {

// One character cell as a terminal shows it.
struct ScreenCell {
  std::u32string
      chars;  // base character and combining marks; empty on the right half of a wide one
  uint32_t fg_rgb = 0, bg_rgb = 0;  // 0xRRGGBB, palette colours resolved
  bool fg_default = false, bg_default = false;
  bool bold = false, underline = false, reverse = false, blink = false;
};

struct ScreenCursor {
  int row = 0, col = 0;
  bool visible = true;
  int shape = 1;  // as VTERM_PROP_CURSORSHAPE: 1 block, 2 underline, 3 bar
  bool blinking = true;
};

// The terminal emulator (libvterm) in UTF-8 with the alternate screen, which
// hands its answers to the program (device attributes, cursor reports) to
// `reply`, to be written back to the program as a real terminal does.
class PtyEmulator {
 public:
  using ReplySink = std::function<void(std::string_view)>;
  PtyEmulator(int columns, int rows, ReplySink reply);
  ~PtyEmulator();
  PtyEmulator(const PtyEmulator&) = delete;
  PtyEmulator& operator=(const PtyEmulator&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  ScreenCell CellAt(int row, int col) const;
  // The row as UTF-8, blank cells as spaces, trailing spaces trimmed.
  std::string RowText(int row) const;
  // Anywhere on the screen, within one row.
  bool ShowsText(std::string_view utf8) const;
  ScreenCursor Cursor() const;
  bool AltScreen() const { return alt_screen_; }

 private:
  static void OnOutput(const char* bytes, size_t len, void* self);
  static int OnTermProp(int prop, const void* value, void* self);

  VTerm* vt_;
  VTermScreen* screen_;
  ReplySink reply_;
  int columns_, rows_;
  ScreenCursor cursor_;  // visibility, shape and blinking; the position comes from the state
  bool alt_screen_ = false;
};

}  // namespace vantorel::test
