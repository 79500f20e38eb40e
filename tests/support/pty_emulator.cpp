/*
 * Feeds a program's terminal output to libvterm and reads the resulting screen back as cells, row
 * text and a cursor. Bytes enter through Feed; while parsing them libvterm calls back into the
 * object, with answers for the program, which go on to the reply sink, or with property changes,
 * which are kept in cursor_ and alt_screen_. The readers ask libvterm for the cells at each call,
 * so they show the state after the last Feed or Resize.
 */
#include "support/pty_emulator.hpp"

#include <vterm.h>

#include <stdexcept>

namespace vantorel::test {
namespace {

// libvterm puts this value in the right half of a double-width character. It is no code point and
// must not reach the text.
constexpr uint32_t kWideCharContinuation = 0xffffffff;

// Takes the colour by value because the conversion rewrites it in place. Red 0x12, green 0x34 and
// blue 0x56 give 0x123456.
uint32_t ToRgb(const VTermScreen* screen, VTermColor color) {
  vterm_screen_convert_color_to_rgb(screen, &color);
  return (uint32_t{color.rgb.red} << 16) | (uint32_t{color.rgb.green} << 8) | color.rgb.blue;
}

// U+2500 takes the three-byte branch and becomes E2 94 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

}  // namespace

PtyEmulator::PtyEmulator(int columns, int rows, ReplySink reply)
    : vt_(vterm_new(rows, columns)), reply_(std::move(reply)), columns_(columns), rows_(rows) {
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtyEmulator::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer to this table, not a copy of it.
  static constexpr VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = [](VTermProp prop, VTermValue* value,
                        void* self) { return PtyEmulator::OnTermProp(prop, value, self); },
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Without this libvterm has no second buffer and does not report a switch to the alternate
  // screen.
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset announces the initial cursor properties through the callback.
  vterm_screen_reset(screen_, 1);
}

PtyEmulator::~PtyEmulator() {
  vterm_free(vt_);
}

void PtyEmulator::OnOutput(const char* bytes, size_t len, void* self) {
  auto* emulator = static_cast<PtyEmulator*>(self);
  if (emulator->reply_) emulator->reply_(std::string_view(bytes, len));
}

int PtyEmulator::OnTermProp(int prop, const void* value, void* self) {
  auto* emulator = static_cast<PtyEmulator*>(self);
  const auto* v = static_cast<const VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      emulator->cursor_.visible = v->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      emulator->cursor_.blinking = v->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      emulator->cursor_.shape = v->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      emulator->alt_screen_ = v->boolean;
      break;
    default:
      break;
  }
  return 1;  // taken: the state keeps the value
}

// The reply sink can run inside this call. A sequence cut off at the end of `bytes` is continued
// by the next call, since the parser state lives in vt_.
void PtyEmulator::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void PtyEmulator::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

ScreenCell PtyEmulator::CellAt(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= columns_)
    throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(col));
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell);
  ScreenCell out;
  for (uint32_t c : cell.chars) {
    if (c == 0 || c == kWideCharContinuation) break;
    out.chars.push_back(static_cast<char32_t>(c));
  }
  // Read from the unconverted colour: the RGB value alone cannot tell a default from an equal
  // explicit colour.
  out.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  out.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  out.fg_rgb = ToRgb(screen_, cell.fg);
  out.bg_rgb = ToRgb(screen_, cell.bg);
  out.bold = cell.attrs.bold;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse;
  out.blink = cell.attrs.blink;
  return out;
}

std::string PtyEmulator::RowText(int row) const {
  if (row < 0 || row >= rows_) throw std::out_of_range("row " + std::to_string(row));
  std::string text;
  for (int col = 0; col < columns_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell);
    // A wide character adds its text once for two columns, so an offset in the result is not a
    // column number.
    if (cell.chars[0] == kWideCharContinuation) continue;
    if (cell.chars[0] == 0) {
      text.push_back(' ');
      continue;
    }
    for (uint32_t c : cell.chars) {
      if (c == 0) break;
      AppendUtf8(text, static_cast<char32_t>(c));
    }
  }
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Text that wraps onto the next row is not found, nor is text that ends in blanks trimmed by
// RowText.
bool PtyEmulator::ShowsText(std::string_view utf8) const {
  for (int row = 0; row < rows_; ++row) {
    if (RowText(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

ScreenCursor PtyEmulator::Cursor() const {
  ScreenCursor cursor = cursor_;
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  cursor.row = pos.row;
  cursor.col = pos.col;
  return cursor;
}

}  // namespace vantorel::test
