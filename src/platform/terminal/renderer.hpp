#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/attribute_pens.hpp"
#include "platform/terminal/cursor_moves.hpp"
#include "platform/terminal/frame.hpp"
#include "platform/terminal/pen.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc::term {

// A cell as the terminal is to show it: a glyph in the terminal's own
// attributes. A glyph two cells wide is followed by a cell whose glyph is
// kRightHalf, in the same pen. A screen keeps its wide glyphs whole, as a
// terminal emulator does: a half overwritten takes the other half with it.
struct TermCell {
  static constexpr char32_t kRightHalf = 0;
  char32_t glyph = U' ';
  Pen pen;
  bool operator==(const TermCell&) const = default;
};

// A screen of terminal cells, row after row, with its cursor (of which the
// place, the visibility and block against underline count).
struct CellScreen {
  int columns = 80;
  int rows = 25;
  std::vector<TermCell> cells;
  CursorState cursor;
};

// Turns frames of the PC's text screen into the bytes that show them on the
// terminal. It remembers what the terminal shows (cells, attributes, cursor)
// so that each frame sends only what changed.
class Renderer {
 public:
  explicit Renderer(TerminalCaps caps);

  // The bytes that bring the terminal from what it shows now to `frame`.
  // The first call, and the first after Invalidate(), clears the terminal
  // and draws everything.
  std::string Render(const Frame& frame);
  // The same for a screen whose cells are already the terminal's (another
  // program's screen, say); the two entries share what the terminal shows.
  // `rows`, when given, marks the rows that may differ from the screen of
  // the last call: the others are not looked at.
  std::string Render(const CellScreen& screen, const std::vector<bool>* rows = nullptr);
  // The terminal's contents are unknown (resize, resume): redraw all next time.
  void Invalidate();
  // The terminal's size changed; its contents are then unknown too.
  void Resize(int columns, int rows);

  // True when a cell of the frame looks different in the two blink phases.
  static bool HasBlinkingCells(const Frame& frame);
  // True when the frame must be drawn again at each blink phase change: it
  // has blinking cells, and the terminal cannot blink them by itself.
  bool FollowsBlinkPhase(const Frame& frame) const;

  // Bytes that leave the frame's text in the terminal's normal screen after
  // the program ends: the rows from the top to the last one that is not
  // blank, without their trailing blanks, each in its colours and ended by
  // an attribute reset and "\r\n". Empty when every row is blank.
  std::string Epilogue(const Frame& frame) const;
  // The same for a screen of terminal cells, in their own pens.
  std::string Epilogue(const CellScreen& screen) const;

 private:
  using ShownCell = TermCell;
  // What the update of a screen goes by besides its cells.
  struct Shape {
    int columns = 0;
    int rows = 0;
    CursorState cursor;
  };
  static Shape ShapeOf(const Frame& frame) { return {frame.columns, frame.rows, frame.cursor}; }
  void Reshape(const Shape& frame);
  // `changed_rows`, when given, marks the rows that may differ from what
  // the terminal shows, and `changed_cells` bounds the cells that do.
  std::string RenderCells(const Shape& frame, const std::vector<ShownCell>& wanted,
                          const std::vector<bool>* changed_rows, int changed_cells);

  // One step of an update: a cell to write, a run of blank cells to erase,
  // or a row to erase from a cell on.
  struct Step {
    enum class Kind { kWrite, kEraseCells, kEraseToLineEnd };
    int index;
    Kind kind = Kind::kWrite;
    int cells = 1;  // of kEraseCells
  };

  // How much an update changes: its runs of adjacent cells, the longest one.
  struct Extent {
    int runs = 0;
    int longest_run = 0;
  };

  // wanted_ brought up to `frame`: every row, or only those marked.
  void UpdateWanted(const Frame& frame, const std::vector<bool>* rows);
  // Marks the rows whose cells differ from the last frame's and counts those cells.
  int ChangedRows(const Frame& frame, std::vector<bool>& rows) const;
  // The same for a screen of terminal cells, against what the terminal
  // shows; only the rows `hint` marks, when given.
  int DifferingRows(const Shape& frame, const std::vector<ShownCell>& wanted,
                    const std::vector<bool>* hint, std::vector<bool>& rows) const;
  int VisibleColumns(const Shape& frame) const;
  int VisibleRows(const Shape& frame) const;
  bool NeverWritten(int row, int column) const;
  bool RowsReachTheRightEdge(const Shape& frame) const;
  bool Erasable(const ShownCell& cell) const;
  ShownCell ClearedCell(const Shape& frame, const std::vector<ShownCell>& wanted) const;
  int ErasableTail(const Shape& frame, const std::vector<ShownCell>& wanted, int row) const;
  // Only the marked rows are looked at when `rows` is given: the others
  // show what is wanted already.
  std::vector<Step> Steps(const Shape& frame, const std::vector<ShownCell>& wanted, bool cleared,
                          const std::vector<bool>* rows = nullptr) const;
  Extent ExtentOf(const std::vector<Step>& steps, const Shape& frame) const;
  bool RowsBelowTheFrame(const Shape& frame) const;
  void ClearScreen(std::string& out, const Shape& frame, const ShownCell& cleared);
  std::optional<std::string> Retyped(int row, int from, int to) const;
  void MoveTo(std::string& out, int row, int column);
  void Put(std::string& out, int row, int column, const std::vector<ShownCell>& wanted);
  bool ErasingCellsPays(int cells) const;
  void EraseCells(std::string& out, int row, int column, int cells, const ShownCell& blank);
  void EraseToLineEnd(std::string& out, int row, int column, const ShownCell& blank);
  void PlaceCursor(std::string& out, const Shape& frame);
  // Where the terminal can move rows of what it shows to where `wanted`
  // has them, the bytes that do it, with the shown cells moved to match;
  // empty otherwise (renderer_scroll.cpp).
  // `changed_cells` bounds the cells that differ from what the terminal
  // shows; `changed_rows`, when given, marks the only rows that may.
  std::string ScrollToFrame(const Shape& frame, const std::vector<ShownCell>& wanted,
                            int changed_cells, const std::vector<bool>* changed_rows);
  void AppendScroll(std::string& out, int top, int bottom, int shift) const;
  // The bytes of a scroll of all `rows` by `shift`.
  int ScrollBytes(int rows, int shift);

  TerminalCaps caps_;
  AttributePens pens_;
  bool redraw_all_ = true;
  int frame_columns_ = 0;
  int frame_rows_ = 0;
  std::vector<ShownCell> shown_;  // by the frame's geometry
  // The cells and rules of the last frame drawn, which shown_ reflects.
  std::vector<uint8_t> rendered_cells_;
  AttributeRules rendered_rules_;
  std::vector<ShownCell> wanted_;   // how the last frame's cells look
  std::vector<bool> changed_rows_;  // of a screen of cells, kept for its room
  // The last call drew a screen of cells, which shown_ holds (as far as the
  // terminal shows it): a hint of the rows that changed since holds too.
  bool drew_cells_ = false;
  std::vector<int> scroll_bytes_;  // by shift + rows; -1 where not yet known
  MoveExpansions moves_;
  std::optional<Pen> pen_;  // the terminal's attributes; empty when unknown
  // Where the terminal's cursor is; -1 when unknown (after the last column
  // the cursor waits to wrap, which terminals handle differently).
  int cursor_row_ = -1;
  int cursor_column_ = -1;
  std::optional<bool> cursor_shown_;
  std::optional<bool> cursor_block_;
};

}  // namespace vantorel::vpc::term
