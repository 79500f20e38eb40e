#include "platform/terminal/renderer.hpp"

#include <algorithm>
#include <array>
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

std::vector<Renderer::ShownCell> Renderer::ShownCells(const Frame& frame) {
  const AttributePens::Table& pens = pens_.For(AttributeRules::Of(frame));
  const std::array<char32_t, 256>& glyphs = Glyphs();
  std::vector<ShownCell> cells(static_cast<size_t>(frame.rows) * frame.columns);
  for (size_t i = 0; i < cells.size(); ++i) {
    const AttributePen& entry = pens[frame.cells[2 * i + 1]];
    ShownCell& cell = cells[i];
    cell.glyph = entry.hides_glyph ? U' ' : glyphs[frame.cells[2 * i]];
    cell.pen = entry.pen;
    // A blank looks the same in both phases: blinking it would only cost an
    // attribute change.
    if (cell.pen.blink && cell.glyph == U' ' && !cell.pen.underline) cell.pen.blink = false;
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

// Erasing to the end of a row then erases no more than the frame's row.
bool Renderer::RowsReachTheRightEdge(const Frame& frame) const {
  return caps_.columns <= 0 || VisibleColumns(frame) == caps_.columns;
}

// A cell that erasing leaves exactly as wanted: erasing writes spaces in the
// current colours, with no other attribute.
bool Renderer::Erasable(const ShownCell& cell) const {
  return cell.glyph == U' ' && !cell.pen.bold && !cell.pen.underline && !cell.pen.blink &&
         (caps_.back_color_erase || cell.pen.background == Pen::kUnknownColour);
}

// What the cells show after the screen is cleared: where erasing fills with
// the current background, the blank most of the frame's blanks are, so that
// those need not be written at all; otherwise the terminal's defaults.
Renderer::ShownCell Renderer::ClearedCell(const Frame& frame,
                                          const std::vector<ShownCell>& wanted) const {
  // Rows of the terminal below the frame are erased again in the default
  // colours; columns beside it would cost that on every row.
  const bool covers_terminal = RowsReachTheRightEdge(frame) &&
                               (!RowsBelowTheFrame(frame) || !caps_.clear_to_screen_end.empty());
  // The bottom-right cell that is never written must show the same however
  // the screen came to be, so it keeps the default colours clearing gives it.
  if (!caps_.back_color_erase || caps_.exit_attributes.empty() || caps_.clear_screen.empty() ||
      !covers_terminal || caps_.last_cell_scrolls) {
    return ShownCell{};
  }
  std::vector<std::pair<Pen, int>> counts;
  for (int row = 0; row < VisibleRows(frame); ++row) {
    for (int column = 0; column < VisibleColumns(frame); ++column) {
      const ShownCell& cell = wanted[row * frame.columns + column];
      if (!Erasable(cell)) continue;
      auto known = std::find_if(counts.begin(), counts.end(),
                                [&cell](const auto& count) { return count.first == cell.pen; });
      if (known == counts.end()) {
        counts.emplace_back(cell.pen, 1);
      } else {
        ++known->second;
      }
    }
  }
  if (counts.empty()) return ShownCell{};
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return ShownCell{U' ', most->first};
}

// The first column of the row's blank tail that erasing to the end of the
// row can draw; the visible width when it has none.
int Renderer::ErasableTail(const Frame& frame, const std::vector<ShownCell>& wanted,
                           int row) const {
  const int columns = VisibleColumns(frame);
  if (caps_.clear_to_line_end.empty() || !RowsReachTheRightEdge(frame)) return columns;
  const int last = columns - 1;
  // Erasing would colour the cell that is never written (see ClearedCell).
  if (last < 0 || NeverWritten(row, last)) return columns;
  const ShownCell& blank = wanted[row * frame.columns + last];
  if (!Erasable(blank)) return columns;
  int first = last;
  while (first > 0 && wanted[row * frame.columns + first - 1] == blank) --first;
  return first;
}

// The cells to write, in order, and the runs of blanks and rows' tails to
// erase instead where that is cheaper. `known`: what the terminal shows is as shown_ says.
std::vector<Renderer::Step> Renderer::Steps(const Frame& frame,
                                            const std::vector<ShownCell>& wanted,
                                            bool known) const {
  const size_t erase_bytes = caps_.clear_to_line_end.Bytes().size();
  const int columns = VisibleColumns(frame);
  std::vector<Step> steps;
  for (int row = 0; row < VisibleRows(frame); ++row) {
    const auto differs = [&](int column) {
      const int index = row * frame.columns + column;
      return !NeverWritten(row, column) && (!known || shown_[index] != wanted[index]);
    };
    int erase_from = columns;
    const int tail = ErasableTail(frame, wanted, row);
    size_t differing = 0;
    int runs = 0;
    for (int column = tail; column < columns; ++column) {
      if (!differs(column)) continue;
      if (differing == 0) erase_from = column;
      if (column == 0 || !differs(column - 1)) ++runs;
      ++differing;
    }
    // Erasing pays where it saves more than its own bytes, or a move.
    if (differing <= erase_bytes && runs <= 1) erase_from = columns;
    for (int column = 0; column < erase_from;) {
      const int index = row * frame.columns + column;
      if (!differs(column)) {
        ++column;
        continue;
      }
      // A run of one blank, erased where that is cheaper than writing it.
      int end = column + 1;
      if (!caps_.erase_chars.empty() && Erasable(wanted[index])) {
        while (end < erase_from && differs(end) && wanted[index + end - column] == wanted[index]) {
          ++end;
        }
        if (ErasingCellsPays(end - column)) {
          steps.push_back({index, Step::Kind::kEraseCells, end - column});
          column = end;
          continue;
        }
      }
      for (; column < end; ++column) steps.push_back({row * frame.columns + column});
    }
    if (erase_from < columns) {
      steps.push_back({row * frame.columns + erase_from, Step::Kind::kEraseToLineEnd});
    }
  }
  return steps;
}

bool Renderer::RowsBelowTheFrame(const Frame& frame) const {
  return caps_.rows > 0 && VisibleRows(frame) < caps_.rows;
}

void Renderer::ClearScreen(std::string& out, const Frame& frame, const ShownCell& cleared) {
  caps_.exit_attributes.AppendTo(out);
  pen_ = caps_.exit_attributes.empty() ? std::nullopt : std::optional<Pen>(Pen{});
  if (cleared.pen != Pen{}) AppendPenChange(out, pen_, cleared.pen, caps_);
  caps_.clear_screen.AppendTo(out);
  cursor_row_ = 0;  // clearing homes the cursor
  cursor_column_ = 0;
  if (cleared.pen != Pen{} && RowsBelowTheFrame(frame)) {
    MoveTo(out, VisibleRows(frame), 0);
    AppendPenChange(out, pen_, Pen{}, caps_);
    caps_.clear_to_screen_end.AppendTo(out);
  }
}

std::optional<std::string> Renderer::Retyped(int row, int from, int to) const {
  if (!pen_) return std::nullopt;
  std::string text;
  for (int column = from; column < to; ++column) {
    const ShownCell& cell = shown_[row * frame_columns_ + column];
    if (cell.pen != *pen_) return std::nullopt;
    AppendUtf8(text, cell.glyph);
  }
  return text;
}

void Renderer::MoveTo(std::string& out, int row, int column) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  out += CheapestMove(caps_, {cursor_row_, cursor_column_}, {row, column},
                      [this](int r, int from, int to) { return Retyped(r, from, to); });
  cursor_row_ = row;
  cursor_column_ = column;
}

void Renderer::Put(std::string& out, int row, int column, const ShownCell& cell) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, cell.pen, caps_);
  AppendUtf8(out, cell.glyph);
  shown_[row * frame_columns_ + column] = cell;
  const int width = caps_.columns > 0 ? caps_.columns : frame_columns_;
  if (column + 1 >= width) {
    cursor_row_ = -1;
    cursor_column_ = -1;
  } else {
    cursor_column_ = column + 1;
  }
}

// Erasing leaves the cursor where it was: the cells cost a move over them
// besides the erasing.
bool Renderer::ErasingCellsPays(int cells) const {
  const std::string skip = caps_.cursor_right_by.empty() ? caps_.cursor_address.Bytes(0, cells)
                                                         : caps_.cursor_right_by.Bytes(cells);
  return static_cast<size_t>(cells) > caps_.erase_chars.Bytes(cells).size() + skip.size();
}

void Renderer::EraseCells(std::string& out, int row, int column, int cells,
                          const ShownCell& blank) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, blank.pen, caps_);
  caps_.erase_chars.AppendTo(out, cells);
  for (int c = column; c < column + cells; ++c) shown_[row * frame_columns_ + c] = blank;
}

void Renderer::EraseToLineEnd(std::string& out, int row, int column, const ShownCell& blank) {
  MoveTo(out, row, column);
  AppendPenChange(out, pen_, blank.pen, caps_);
  caps_.clear_to_line_end.AppendTo(out);
  const int end = caps_.columns > 0 ? std::min(frame_columns_, caps_.columns) : frame_columns_;
  for (int c = column; c < end; ++c) shown_[row * frame_columns_ + c] = blank;
}

void Renderer::PlaceCursor(std::string& out, const Frame& frame) {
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

Renderer::Extent Renderer::ExtentOf(const std::vector<Step>& steps, const Frame& frame) const {
  Extent extent;
  int run_length = 0;
  int previous = -2;
  for (const Step& step : steps) {
    const int column = step.index % frame.columns;
    const bool continues_run = step.index == previous + 1 && column > 0;
    const bool to_line_end = step.kind == Step::Kind::kEraseToLineEnd;
    const int cells = to_line_end ? VisibleColumns(frame) - column : step.cells;
    run_length = continues_run ? run_length + cells : cells;
    if (!continues_run) ++extent.runs;
    extent.longest_run = std::max(extent.longest_run, run_length);
    previous = to_line_end ? -2 : step.index + cells - 1;
  }
  return extent;
}

std::string Renderer::Render(const Frame& frame) {
  if (frame.columns != frame_columns_ || frame.rows != frame_rows_) {
    Invalidate();
    frame_columns_ = frame.columns;
    frame_rows_ = frame.rows;
  }
  const bool all = redraw_all_;
  const std::vector<ShownCell> wanted = ShownCells(frame);
  ShownCell cleared;
  if (all) {
    cleared = ClearedCell(frame, wanted);
    shown_.assign(static_cast<size_t>(frame.rows) * frame.columns, cleared);
  }
  // Rows that moved are moved by the terminal, before the cells that still
  // differ are found.
  const std::string scrolled = all ? std::string() : ScrollToFrame(frame, wanted);
  // Without a string to clear it, the screen shows what it showed before.
  const std::vector<Step> steps = Steps(frame, wanted, !all || !caps_.clear_screen.empty());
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
        Put(out, row, column, wanted[step.index]);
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

  const bool colourless = caps_.set_foreground.empty() || caps_.set_background.empty();
  std::string out;
  std::optional<Pen> pen;
  for (size_t i = 0; i < last_line; ++i) {
    for (const CellLook& look : lines[i]) {
      AppendPenChange(out, pen, PenFor(look, caps_.depth, colourless), caps_);
      AppendUtf8(out, look.glyph);
    }
    caps_.exit_attributes.AppendTo(out);
    out += "\r\n";
    pen = Pen{};
  }
  return out;
}

}  // namespace vantorel::vpc::term
