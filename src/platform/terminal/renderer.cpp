#include "platform/terminal/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/pc/cp437.hpp"
#include "platform/terminal/cell_look.hpp"

namespace vantorel::vpc::term {
namespace {

// A change of at most this many cells in one run is written without
// synchronized output: the terminal shows it at once anyway.
constexpr int kShortRunCells = 8;
// From this many separate runs on, the cursor is hidden while it jumps.
constexpr int kRunsWorthHidingCursor = 4;

constexpr int kCursorStyleBlinkingBlock = 1;
constexpr int kCursorStyleBlinkingUnderline = 3;

// The glyph of each CP437 code.
const std::array<char32_t, 256>& Glyphs() {
  static const std::array<char32_t, 256> kGlyphs = [] {
    std::array<char32_t, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = Cp437ToUnicode(static_cast<uint8_t>(code));
    return table;
  }();
  return kGlyphs;
}

}  // namespace

Renderer::Renderer(TerminalCaps caps) : caps_(std::move(caps)), pens_(caps_) {}

void Renderer::Invalidate() {
  redraw_all_ = true;
  pen_.reset();
  cursor_row_ = -1;
  cursor_column_ = -1;
  cursor_shown_.reset();
  cursor_block_.reset();
}

void Renderer::Resize(int columns, int rows) {
  caps_.columns = columns;
  caps_.rows = rows;
  Invalidate();
}

void Renderer::UpdateWanted(const Frame& frame, const std::vector<bool>* rows) {
  const AttributePens::Table& pens = pens_.For(AttributeRules::Of(frame));
  const std::array<char32_t, 256>& glyphs = Glyphs();
  wanted_.resize(static_cast<size_t>(frame.rows) * frame.columns);
  for (int row = 0; row < frame.rows; ++row) {
    if (rows != nullptr && !(*rows)[row]) continue;
    for (size_t i = static_cast<size_t>(row) * frame.columns;
         i < static_cast<size_t>(row + 1) * frame.columns; ++i) {
      const AttributePen& entry = pens[frame.cells[2 * i + 1]];
      ShownCell& cell = wanted_[i];
      cell.glyph = entry.hides_glyph ? U' ' : glyphs[frame.cells[2 * i]];
      cell.pen = entry.pen;
      // A blank looks the same in both phases: blinking it would only cost
      // an attribute change.
      if (cell.pen.blink && cell.glyph == U' ' && !cell.pen.underline) cell.pen.blink = false;
    }
  }
}

int Renderer::ChangedRows(const Frame& frame, std::vector<bool>& rows) const {
  int changed = 0;
  const size_t row_bytes = 2 * static_cast<size_t>(frame.columns);
  for (int row = 0; row < frame.rows; ++row) {
    const uint8_t* now = frame.cells.data() + row * row_bytes;
    const uint8_t* before = rendered_cells_.data() + row * row_bytes;
    rows[row] = std::memcmp(now, before, row_bytes) != 0;
    if (!rows[row]) continue;
    for (size_t i = 0; i < row_bytes; i += 2) {
      changed += now[i] != before[i] || now[i + 1] != before[i + 1];
    }
  }
  return changed;
}

// A size of 0 means the terminal did not tell it: the frame is taken to fit.
int Renderer::VisibleColumns(const Shape& frame) const {
  return caps_.columns > 0 ? std::min(frame.columns, caps_.columns) : frame.columns;
}

int Renderer::VisibleRows(const Shape& frame) const {
  return caps_.rows > 0 ? std::min(frame.rows, caps_.rows) : frame.rows;
}

bool Renderer::NeverWritten(int row, int column) const {
  return caps_.last_cell_scrolls && row == caps_.rows - 1 && column == caps_.columns - 1;
}

std::optional<std::string> Renderer::Retyped(int row, int from, int to) const {
  if (!pen_) return std::nullopt;
  std::string text;
  for (int column = from; column < to; ++column) {
    const ShownCell& cell = shown_[row * frame_columns_ + column];
    // A wide glyph cannot be retyped one cell at a time.
    if (cell.pen != *pen_ || cell.glyph == TermCell::kRightHalf) {
      return std::nullopt;
    }
    AppendUtf8(text, cell.glyph);
  }
  return text;
}

void Renderer::MoveTo(std::string& out, int row, int column) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  out += CheapestMove(
      caps_, {cursor_row_, cursor_column_}, {row, column},
      [this](int r, int from, int to) { return Retyped(r, from, to); }, moves_);
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::Put(std::string& out, int row, int column, const std::vector<ShownCell>& wanted) {
  const int index = row * frame_columns_ + column;
  const ShownCell& cell = wanted[index];
  // The right half of a wide glyph is drawn with its left half.
  if (cell.glyph == TermCell::kRightHalf) {
    shown_[index] = cell;
    return;
  }
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, cell.pen, caps_);
  AppendUtf8(out, cell.glyph);
  shown_[index] = cell;
  int next = column + 1;
  if (next < frame_columns_ && wanted[index + 1].glyph == TermCell::kRightHalf) {
    shown_[index + 1] = wanted[index + 1];
    ++next;
  }
  const int width = caps_.columns > 0 ? caps_.columns : frame_columns_;
  if (next >= width) {
    cursor_row_ = -1;
    cursor_column_ = -1;
  } else {
    cursor_column_ = next;
  }
}

void Renderer::PlaceCursor(std::string& out, const Shape& frame) {
  const int row = frame.cursor.row;
  const int column = frame.cursor.column;
  const bool inside = row < VisibleRows(frame) && column < VisibleColumns(frame);
  if (inside) MoveTo(out, row, column);
  const bool visible = inside && frame.cursor.visible;
  if (cursor_shown_ != visible) {
    const TermString& cap = visible ? caps_.cursor_normal : caps_.cursor_invisible;
    if (!cap.empty()) {
      cap.AppendTo(out);
      cursor_shown_ = visible;
      // Showing the cursor may also stop its blinking (xterm's cnorm does),
      // so its style is sent again after it.
      if (visible) cursor_block_.reset();
    }
  }
  if (!caps_.cursor_style.empty() && cursor_block_ != frame.cursor.block) {
    caps_.cursor_style.AppendTo(
        out, frame.cursor.block ? kCursorStyleBlinkingBlock : kCursorStyleBlinkingUnderline);
    cursor_block_ = frame.cursor.block;
  }
}

std::string Renderer::Render(const Frame& frame) {
  const Shape shape = ShapeOf(frame);
  Reshape(shape);
  drew_cells_ = false;
  const AttributeRules rules = AttributeRules::Of(frame);
  // Under the same rules, a row whose bytes read as the last frame's did
  // shows what is wanted already: only the others are looked up and
  // compared, and a frame with none (the page viewer's Tab) only moves
  // the cursor.
  const bool comparable = !redraw_all_ && rules == rendered_rules_ &&
                          rendered_cells_.size() == frame.cells.size() &&
                          wanted_.size() * 2 == frame.cells.size();
  std::vector<bool> changed_rows(static_cast<size_t>(frame.rows), true);
  int changed_cells = frame.rows * frame.columns;
  if (comparable) {
    changed_cells = ChangedRows(frame, changed_rows);
    if (changed_cells == 0) {
      std::string out;
      PlaceCursor(out, shape);
      return out;
    }
  }
  rendered_cells_ = frame.cells;
  rendered_rules_ = rules;
  UpdateWanted(frame, comparable ? &changed_rows : nullptr);
  return RenderCells(shape, wanted_, comparable ? &changed_rows : nullptr, changed_cells);
}

void Renderer::Reshape(const Shape& frame) {
  if (frame.columns != frame_columns_ || frame.rows != frame_rows_) {
    Invalidate();
    frame_columns_ = frame.columns;
    frame_rows_ = frame.rows;
  }
}

std::string Renderer::RenderCells(const Shape& frame, const std::vector<ShownCell>& wanted,
                                  const std::vector<bool>* changed_rows, int changed_cells) {
  const bool all = redraw_all_;
  ShownCell cleared;
  if (all) {
    cleared = ClearedCell(frame, wanted);
    shown_.assign(static_cast<size_t>(frame.rows) * frame.columns, cleared);
  }
  // Rows that moved are moved by the terminal, before the cells that still
  // differ are found.
  const std::string scrolled =
      all ? std::string() : ScrollToFrame(frame, wanted, changed_cells, changed_rows);
  // A scroll moved what the terminal shows: every row is compared then.
  const bool rows_known = changed_rows != nullptr && scrolled.empty();
  // Without a string to clear it, the screen shows what it showed before.
  const std::vector<Step> steps = Steps(frame, wanted, !all || !caps_.clear_screen.empty(),
                                        rows_known ? changed_rows : nullptr);
  const Extent extent = ExtentOf(steps, frame);

  std::string out;
  const bool busy =
      all || !scrolled.empty() || extent.runs > 1 || extent.longest_run > kShortRunCells;
  const bool sync = busy && !caps_.begin_sync.empty() && !caps_.end_sync.empty();
  if (sync) {
    caps_.begin_sync.AppendTo(out);
  } else if ((all || !scrolled.empty() || extent.runs >= kRunsWorthHidingCursor) &&
             cursor_shown_ != false && !caps_.cursor_invisible.empty()) {
    caps_.cursor_invisible.AppendTo(out);
    cursor_shown_ = false;
  }
  if (all) {
    ClearScreen(out, frame, cleared);
    redraw_all_ = false;
  }
  out += scrolled;
  for (const Step& step : steps) {
    const int row = step.index / frame.columns;
    const int column = step.index % frame.columns;
    switch (step.kind) {
      case Step::Kind::kWrite:
        Put(out, row, column, wanted);
        break;
      case Step::Kind::kEraseCells:
        EraseCells(out, row, column, step.cells, wanted[step.index]);
        break;
      case Step::Kind::kEraseToLineEnd:
        EraseToLineEnd(out, row, column, wanted[step.index]);
        break;
    }
  }
  PlaceCursor(out, frame);
  if (sync) caps_.end_sync.AppendTo(out);
  return out;
}

bool Renderer::FollowsBlinkPhase(const Frame& frame) const {
  if (pens_.TerminalBlinks() && frame.blink_enabled) return false;
  return HasBlinkingCells(frame);
}

bool Renderer::HasBlinkingCells(const Frame& frame) {
  if (!frame.blink_enabled) return false;
  AttributeRules shown = AttributeRules::Of(frame);
  shown.blink_visible = true;
  AttributeRules hidden = shown;
  hidden.blink_visible = false;
  for (size_t i = 0; i + 1 < frame.cells.size(); i += 2) {
    const uint8_t character = frame.cells[i];
    const uint8_t attribute = frame.cells[i + 1];
    if ((attribute & 0x80) == 0) continue;
    if (!(LookOf(character, attribute, shown) == LookOf(character, attribute, hidden))) {
      return true;
    }
  }
  return false;
}

}  // namespace vantorel::vpc::term
