/*
 * Keeps the application's screen in a libvterm emulator and turns it into cells the renderer can
 * draw. Output goes in through Feed(), during which the emulator calls back with damaged
 * rectangles, cursor moves, bells and answers; these are only recorded. Cells() later reads back
 * the damaged part of each row, gives that row a new version and clears the record. RowVersions()
 * is therefore up to date only after Cells().
 */
#include "apphost/app_screen.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/terminal/palette.hpp"

namespace vantorel::apphost {
namespace {

using vpc::term::ColourDepth;
using vpc::term::Pen;
using vpc::term::TermCell;

int Packed(uint8_t red, uint8_t green, uint8_t blue) {
  return (red << 16) | (green << 8) | blue;
}

// The sixteen ANSI colours as xterm shows them, to find the nearest of
// them for a colour a 16- or 8-colour terminal cannot be told.
constexpr std::array<int, 16> kAnsi = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                       0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Nearest by the sum of squared channel differences; on a tie the lower index stays. 0x800000 is
// 5929 from entry 1 (0xCD0000) and 16129 from entry 9 (0xFF0000), so it gives 1.
int NearestAnsi(int rgb) {
  int best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (int i = 0; i < 16; ++i) {
    const long dr = ((rgb >> 16) & 0xFF) - ((kAnsi[i] >> 16) & 0xFF);
    const long dg = ((rgb >> 8) & 0xFF) - ((kAnsi[i] >> 8) & 0xFF);
    const long db = (rgb & 0xFF) - (kAnsi[i] & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace

AppScreen::AppScreen(int columns, int rows, ColourDepth depth, bool colourless)
    : vterm_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vterm_)),
      depth_(depth),
      colourless_(colourless),
      columns_(columns),
      rows_(rows) {
  // The emulator keeps the addresses of this object and of callbacks_, not copies, so neither may
  // move while vterm_ lives.
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &AppScreen::OnOutput, this);
  callbacks_.damage = &AppScreen::OnDamage;
  callbacks_.movecursor = &AppScreen::OnMoveCursor;
  callbacks_.settermprop = &AppScreen::OnTermProp;
  callbacks_.bell = &AppScreen::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // The application's alternate screen is one more screen of the emulator;
  // the user's terminal is in its own alternate screen throughout.
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes after the callbacks are set, so that the cursor properties the reset establishes reach
  // OnTermProp.
  vterm_screen_reset(screen_, 1);
  Damage(VTermRect{0, rows, 0, columns});
}

AppScreen::~AppScreen() {
  // Frees screen_ too, which belongs to the emulator.
  vterm_free(vterm_);
}

void AppScreen::Feed(std::string_view bytes) {
  // A sequence or a UTF-8 character may be split between two calls: the emulator keeps its parsing
  // state.
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void AppScreen::Resize(int columns, int rows) {
  // The new size is stored first because vterm_set_size calls back into Damage(), which clips to
  // it.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
  Damage(VTermRect{0, rows, 0, columns});
}

std::string AppScreen::TakeAnswers() {
  std::string out;
  out.swap(answers_);
  return out;
}

int AppScreen::TakeBells() {
  return std::exchange(bells_, 0);
}

int AppScreen::OnDamage(VTermRect rect, void* user) {
  static_cast<AppScreen*>(user)->Damage(rect);
  return 1;
}

// Each row holds one span, widened to take in every change: [5, 8) and then [20, 22) leave [5,
// 22), so the cells between are read again too. A span with first >= end means an untouched row.
void AppScreen::Damage(VTermRect rect) {
  changed_ = true;
  damage_.resize(static_cast<size_t>(rows_));
  const int first = std::max(0, rect.start_col);
  const int end = std::min(columns_, rect.end_col);
  if (first >= end) return;
  for (int row = std::max(0, rect.start_row); row < std::min(rect.end_row, rows_); ++row) {
    Span& span = damage_[static_cast<size_t>(row)];
    if (span.first >= span.end) {
      span = Span{first, end};
    } else {
      span = Span{std::min(span.first, first), std::max(span.end, end)};
    }
  }
}

int AppScreen::OnMoveCursor(VTermPos, VTermPos, int, void* user) {
  // Marks no row as damaged: Cells() then fetches the new cursor place without reading a row or
  // changing its version.
  static_cast<AppScreen*>(user)->changed_ = true;
  return 1;
}

int AppScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<AppScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = value->boolean != 0;
      self->changed_ = true;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursor_block_ = value->number == VTERM_PROP_CURSORSHAPE_BLOCK;
      self->changed_ = true;
      break;
    default:
      break;
  }
  return 1;
}

int AppScreen::OnBell(void* user) {
  ++static_cast<AppScreen*>(user)->bells_;
  return 1;
}

void AppScreen::OnOutput(const char* bytes, size_t length, void* user) {
  static_cast<AppScreen*>(user)->answers_.append(bytes, length);
}

// An index the terminal can be told is passed on; anything else becomes RGB and then the nearest
// colour at hand. With 8 colours index 12 becomes 4, its dark twin. `colour` is a copy, so
// converting it leaves the cell as it was.
int AppScreen::Colour(VTermColor colour) const {
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    switch (depth_) {
      case ColourDepth::k256:
        return index;
      case ColourDepth::k16:
        if (index < 16) return index;
        break;
      case ColourDepth::k8:
        if (index < 16) return index & 7;
        break;
      case ColourDepth::kDirect:
        break;
    }
  }
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  const int rgb = Packed(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  switch (depth_) {
    case ColourDepth::kDirect:
      return rgb;
    case ColourDepth::k256:
      return vpc::term::Nearest256({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
    case ColourDepth::k16:
      return NearestAnsi(rgb);
    case ColourDepth::k8:
      break;
  }
  return NearestAnsi(rgb) & 7;
}

Pen AppScreen::PenOf(const VTermScreenCell& cell) const {
  Pen pen;
  pen.bold = cell.attrs.bold != 0;
  pen.underline = cell.attrs.underline != 0;
  pen.blink = cell.attrs.blink != 0;
  pen.reverse = cell.attrs.reverse != 0;
  if (colourless_) return pen;
  // Default colours are left unset in the pen, not resolved to the emulator's own RGB for them.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) pen.foreground = Colour(cell.fg);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) pen.background = Colour(cell.bg);
  return pen;
}

// From one cell before `from` to one after `to`: a glyph written over half
// of a wide one blanks its other half, which the emulator does not always
// count as changed. A wide glyph's right half is read with its left half.
void AppScreen::ReadRow(int row, int from, int to) {
  // `to` is exclusive, so to + 1 takes in the cell after the span: [10, 12) reads columns 9 to 12,
  // and from 8 if 9 is a right half.
  const int end = std::min(columns_, to + 1);
  int start = std::max(0, from - 1);
  if (start > 0) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, start}, &cell);
    if (cell.chars[0] == 0xFFFFFFFFu) --start;
  }
  for (int column = start; column < end; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    TermCell& shown = cells_.cells[static_cast<size_t>(row) * columns_ + column];
    const uint32_t ch = cell.chars[0];
    shown.pen = PenOf(cell);
    shown.glyph = ch == 0 || ch == 0xFFFFFFFFu ? U' ' : static_cast<char32_t>(ch);
    // The bound keeps a wide glyph in the last column from writing its right half into the next
    // row.
    if (cell.width == 2 && column + 1 < columns_) {
      TermCell& right = cells_.cells[static_cast<size_t>(row) * columns_ + column + 1];
      right.glyph = TermCell::kRightHalf;
      right.pen = shown.pen;
      ++column;
    }
  }
}

const vpc::term::CellScreen& AppScreen::Cells() {
  if (cells_.columns != columns_ || cells_.rows != rows_ || cells_.cells.empty()) {
    cells_.columns = columns_;
    cells_.rows = rows_;
    cells_.cells.assign(static_cast<size_t>(columns_) * rows_, TermCell{});
    // next_version_ is not reset with these, so a row read after a resize never gets a number it
    // had before.
    row_versions_.assign(static_cast<size_t>(rows_), 0);
    damage_.assign(static_cast<size_t>(rows_), Span{0, columns_});
  }
  damage_.resize(static_cast<size_t>(rows_));
  for (size_t row = 0; row < damage_.size(); ++row) {
    Span& span = damage_[row];
    if (span.first >= span.end) continue;
    ReadRow(static_cast<int>(row), span.first, span.end);
    row_versions_[row] = ++next_version_;
    span = Span{};
  }
  vpc::term::CellScreen& out = cells_;
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  // The cursor's fields are a byte each: column 300 is given as 255 instead of wrapping to 44.
  out.cursor.row = static_cast<uint8_t>(std::clamp(cursor.row, 0, 255));
  out.cursor.column = static_cast<uint8_t>(std::clamp(cursor.col, 0, 255));
  out.cursor.visible = cursor_visible_;
  out.cursor.block = cursor_block_;
  changed_ = false;
  // The next call overwrites these cells in place, so a caller that needs them longer, or altered,
  // must copy them.
  return cells_;
}

}  // namespace vantorel::apphost
