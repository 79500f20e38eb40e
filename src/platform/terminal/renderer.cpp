#include "platform/terminal/renderer.hpp"

#include <algorithm>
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

}  // namespace

Renderer::Renderer(TerminalCaps caps) : caps_(std::move(caps)) {}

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

std::vector<Renderer::ShownCell> Renderer::ShownCells(const Frame& frame) const {
  const AttributeRules rules = AttributeRules::Of(frame);
  std::vector<ShownCell> cells(static_cast<size_t>(frame.rows) * frame.columns);
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const CellLook look = LookOf(frame.Char(row, column), frame.Attr(row, column), rules);
      cells[row * frame.columns + column] = {look.glyph, PenFor(look, caps_.depth)};
    }
  }
  return cells;
}

// A size of 0 means the terminal did not tell it: the frame is taken to fit.
int Renderer::VisibleColumns(const Frame& frame) const {
  return caps_.columns > 0 ? std::min(frame.columns, caps_.columns) : frame.columns;
}

int Renderer::VisibleRows(const Frame& frame) const {
  return caps_.rows > 0 ? std::min(frame.rows, caps_.rows) : frame.rows;
}

bool Renderer::NeverWritten(int row, int column) const {
  return caps_.last_cell_scrolls && row == caps_.rows - 1 && column == caps_.columns - 1;
}

std::string Renderer::CursorAddress(int row, int column) const {
  return caps_.cursor_address.Bytes(row, column);
}

void Renderer::MoveTo(std::string& out, int row, int column) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  const std::string address = CursorAddress(row, column);
  // A short gap of unchanged cells in the current attributes is cheaper
  // written again than jumped over.
  if (cursor_row_ == row && cursor_column_ >= 0 && cursor_column_ < column && pen_) {
    std::string gap;
    bool same_pen = true;
    for (int c = cursor_column_; c < column && same_pen; ++c) {
      const ShownCell& cell = shown_[row * frame_columns_ + c];
      same_pen = cell.pen == *pen_;
      AppendUtf8(gap, cell.glyph);
    }
    if (same_pen && gap.size() < address.size()) {
      out += gap;
      cursor_column_ = column;
      return;
    }
  }
  out += address;
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::Put(std::string& out, int row, int column, const ShownCell& cell) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, cell.pen, caps_);
  AppendUtf8(out, cell.glyph);
  shown_[row * frame_columns_ + column] = cell;
  const bool last_column = caps_.columns > 0 && column + 1 >= caps_.columns;
  cursor_column_ = last_column ? -1 : column + 1;
}

void Renderer::PlaceCursor(std::string& out, const Frame& frame) {
  const int row = frame.cursor.row;
  const int column = frame.cursor.column;
  const bool inside = row < VisibleRows(frame) && column < VisibleColumns(frame);
  if (inside && (cursor_row_ != row || cursor_column_ != column)) {
    out += CursorAddress(row, column);
    cursor_row_ = row;
    cursor_column_ = column;
  }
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
  if (frame.columns != frame_columns_ || frame.rows != frame_rows_) {
    Invalidate();
    frame_columns_ = frame.columns;
    frame_rows_ = frame.rows;
  }
  const bool all = redraw_all_;
  if (all) shown_.assign(static_cast<size_t>(frame.rows) * frame.columns, ShownCell{});
  const std::vector<ShownCell> wanted = ShownCells(frame);
  // Rows that moved are moved by the terminal, before the cells that still
  // differ are found.
  const std::string scrolled = all ? std::string() : ScrollToFrame(frame, wanted);

  std::vector<int> changed;
  int runs = 0;
  int run_length = 0;
  int longest_run = 0;
  for (int row = 0; row < VisibleRows(frame); ++row) {
    for (int column = 0; column < VisibleColumns(frame); ++column) {
      const int index = row * frame.columns + column;
      if (NeverWritten(row, column) || (!all && shown_[index] == wanted[index])) continue;
      const bool continues_run = !changed.empty() && changed.back() == index - 1 && column > 0;
      run_length = continues_run ? run_length + 1 : 1;
      if (!continues_run) ++runs;
      longest_run = std::max(longest_run, run_length);
      changed.push_back(index);
    }
  }

  std::string out;
  const bool busy = all || !scrolled.empty() || runs > 1 || longest_run > kShortRunCells;
  const bool sync = busy && !caps_.begin_sync.empty() && !caps_.end_sync.empty();
  if (sync) {
    caps_.begin_sync.AppendTo(out);
  } else if ((all || !scrolled.empty() || runs >= kRunsWorthHidingCursor) &&
             cursor_shown_ != false && !caps_.cursor_invisible.empty()) {
    caps_.cursor_invisible.AppendTo(out);
    cursor_shown_ = false;
  }
  if (all) {
    caps_.exit_attributes.AppendTo(out);
    caps_.clear_screen.AppendTo(out);
    pen_ = caps_.exit_attributes.empty() ? std::nullopt : std::optional<Pen>(Pen{});
    cursor_row_ = 0;  // clearing homes the cursor
    cursor_column_ = 0;
    redraw_all_ = false;
  }
  out += scrolled;
  for (const int index : changed) {
    Put(out, index / frame.columns, index % frame.columns, wanted[index]);
  }
  PlaceCursor(out, frame);
  if (sync) caps_.end_sync.AppendTo(out);
  return out;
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

std::string Renderer::Epilogue(const Frame& frame) const {
  // The text stays for good, so blinking characters are shown.
  AttributeRules rules = AttributeRules::Of(frame);
  rules.blink_visible = true;
  int columns = VisibleColumns(frame);
  // A character in the last column would wrap at once, and "\r\n" would
  // then leave an empty line.
  if (caps_.last_cell_scrolls && columns == caps_.columns) --columns;

  std::vector<std::vector<CellLook>> lines;
  size_t last_line = 0;
  for (int row = 0; row < frame.rows; ++row) {
    std::vector<CellLook> line;
    for (int column = 0; column < columns; ++column) {
      line.push_back(LookOf(frame.Char(row, column), frame.Attr(row, column), rules));
    }
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    if (!line.empty()) last_line = lines.size() + 1;
    lines.push_back(std::move(line));
  }

  std::string out;
  std::optional<Pen> pen;
  for (size_t i = 0; i < last_line; ++i) {
    for (const CellLook& look : lines[i]) {
      AppendPenChange(out, pen, PenFor(look, caps_.depth), caps_);
      AppendUtf8(out, look.glyph);
    }
    caps_.exit_attributes.AppendTo(out);
    out += "\r\n";
    pen = Pen{};
  }
  return out;
}

}  // namespace vantorel::vpc::term
