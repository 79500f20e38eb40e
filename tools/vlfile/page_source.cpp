/*
 * Converts a page screen between text and an array of character and attribute pairs. Parsing moves
 * through three parts in order: statements, exactly as many screen lines as there are rows, then
 * nothing but blanks and comments. Rectangles are collected on the way and applied at the end,
 * over the text and the base attribute. Printing works backwards from the cells: it picks a base
 * attribute, covers what differs with as few layers of rectangles as it needs, and relies on the
 * parser letting later rectangles overwrite earlier ones.
 */
#include "vlfile/page_source.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "platform/pc/cp437.hpp"
#include "vlfile/source_text.hpp"

namespace vantorel::vlfile {
namespace {

// PrintPageSource leaves out the size statement for a screen of this size, so changing a default
// changes the meaning of sources already printed.
constexpr size_t kDefaultRows = 25;
constexpr size_t kDefaultCols = 80;

// A rectangle of one byte value over the screen, 0-based.
struct Rectangle {
  size_t row = 0;
  size_t col = 0;
  size_t height = 0;
  size_t width = 0;
  uint8_t value = 0;
  // The statement's own line, kept because the rectangle is checked against the screen only after
  // all lines are read. Rectangles made for printing leave it empty.
  SourcePlace place;
};

// `what` goes into the error messages and also picks the parser: exactly "attribute" allows colour
// names such as white/blue, anything else takes a plain hex byte.
Rectangle ParseRectangle(const std::vector<std::string_view>& words, const std::string& what,
                         const SourcePlace& place) {
  if (words.size() != 6) {
    place.Fail(std::string(words[0]) + " needs ROW COLUMN HEIGHT WIDTH and " + what);
  }
  Rectangle r;
  // The source counts from 1, the cells from 0. The limit of 255 is only a first bound, because a
  // size statement may still follow; CheckOnScreen applies the real one.
  r.row = static_cast<size_t>(ParseDecimal(words[1], 1, 255, "the row", place)) - 1;
  r.col = static_cast<size_t>(ParseDecimal(words[2], 1, 255, "the column", place)) - 1;
  r.height = static_cast<size_t>(ParseDecimal(words[3], 1, 255, "the height", place));
  r.width = static_cast<size_t>(ParseDecimal(words[4], 1, 255, "the width", place));
  r.value = what == "attribute" ? ParseAttribute(words[5], "the attribute", place)
                                : ParseHexByte(words[5], "the " + what, place);
  r.place = place;
  return r;
}

void CheckOnScreen(const Rectangle& r, size_t rows, size_t cols) {
  // The sum is the row just past the rectangle, so it may equal the number of rows: row 24 with
  // height 1 fits a screen of 25.
  if (r.row + r.height > rows) {
    r.place.Fail("the rectangle reaches past row " + std::to_string(rows));
  }
  if (r.col + r.width > cols) {
    r.place.Fail("the rectangle reaches past column " + std::to_string(cols));
  }
}

// Runs of cells whose value `differs` from what lies under them, row by
// row, with a run of the same place, width and value in the row below making
// one taller rectangle.
std::vector<Rectangle> CoverWithRectangles(const PageScreen& screen,
                                           const std::function<uint8_t(size_t, size_t)>& value_at,
                                           const std::function<bool(size_t, uint8_t)>& differs) {
  std::vector<Rectangle> done;
  std::vector<Rectangle> open;  // those that reach the row above
  for (size_t row = 0; row < screen.rows; ++row) {
    std::vector<Rectangle> now;
    size_t col = 0;
    while (col < screen.cols) {
      const uint8_t value = value_at(row, col);
      if (!differs(row, value)) {
        ++col;
        continue;
      }
      // `differs` sees only the row and the value, so one test holds for the whole run of equal
      // cells.
      size_t end = col + 1;
      while (end < screen.cols && value_at(row, end) == value) ++end;
      Rectangle run{row, col, 1, end - col, value, {}};
      // Runs in one row do not overlap, so at most one open rectangle can match. A run at column
      // 5, ten wide, found in three rows one after another grows to height 1, 2 and then 3.
      for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->col == run.col && it->width == run.width && it->value == run.value) {
          run.row = it->row;
          run.height = it->height + 1;
          // Taking it out leaves in `open` only the rectangles that this row did not continue.
          open.erase(it);
          break;
        }
      }
      now.push_back(run);
      col = end;
    }
    // What is still open ended in the row above and can grow no more.
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(now);
  }
  // Rectangles that reach the bottom row have no later row to close them.
  done.insert(done.end(), open.begin(), open.end());
  // Rectangles are finished in the order they end, so a tall one from row 0 can come after a short
  // one from row 2. Sorting puts the statements in reading order; as the rectangles do not
  // overlap, it does not change the picture.
  std::sort(done.begin(), done.end(), [](const Rectangle& a, const Rectangle& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return done;
}

// `count_of` fills in the 256 counters. On a tie the lowest value wins, because a later one must
// be strictly more frequent: 07h and 70h with forty cells each give 07h.
template <typename Count>
uint8_t MostCommon(Count&& count_of) {
  std::array<size_t, 256> uses{};
  count_of(uses);
  uint8_t most = 0;
  for (size_t a = 1; a < uses.size(); ++a) {
    if (uses[a] > uses[most]) most = static_cast<uint8_t>(a);
  }
  return most;
}

std::string RectangleStatement(const char* keyword, const Rectangle& r) {
  // Adds back the 1 that ParseRectangle takes off. The value is in hex, which both paint and fill
  // accept.
  return std::string(keyword) + " " + std::to_string(r.row + 1) + " " + std::to_string(r.col + 1) +
         " " + std::to_string(r.height) + " " + std::to_string(r.width) + " " + HexByte(r.value) +
         "\n";
}

}  // namespace

PageScreen ParsePageSource(std::string_view original, const std::string& file_name) {
  const std::string text = ExpandTabs(original);
  enum class Part { kStatements, kScreen, kAfterScreen };
  Part part = Part::kStatements;
  SourcePlace place{file_name, 0};
  SourcePlace screen_place;
  std::optional<int> mode;
  std::optional<uint8_t> attribute;
  std::optional<std::array<size_t, 2>> size;
  std::vector<Rectangle> paints;
  std::vector<Rectangle> fills;
  std::vector<std::string> screen_lines;
  size_t rows = kDefaultRows;
  size_t cols = kDefaultCols;

  const auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    place.line = static_cast<int>(i + 1);
    const std::string_view line = lines[i];
    // Tested before the line is split into words, so a screen line that starts with # or reads
    // like a statement is still text.
    if (part == Part::kScreen) {
      std::string cp437 = Utf8ToCp437(line, place);
      if (cp437.size() > cols) {
        place.Fail("the screen line has " + std::to_string(cp437.size()) + " characters; " +
                   std::to_string(cols) + " fit");
      }
      screen_lines.push_back(std::move(cp437));
      // Blank lines count as rows too; the screen ends by count, with no closing statement.
      if (screen_lines.size() == rows) part = Part::kAfterScreen;
      continue;
    }
    if (part == Part::kAfterScreen) {
      if (!IsBlankOrComment(line)) {
        place.Fail("the screen has more than " + std::to_string(rows) +
                   " lines; only blank lines and comments may follow them");
      }
      continue;
    }

    const auto words = StatementWords(line);
    if (words.empty()) continue;
    const std::string keyword = Lower(words[0]);
    auto once = [&](bool given) {
      if (given) place.Fail(keyword + " is given twice");
    };
    if (keyword == "mode") {
      once(mode.has_value());
      if (words.size() != 2) place.Fail("mode needs one number, the video mode");
      mode = ParseDecimal(words[1], 0, 127, "the video mode", place);
    } else if (keyword == "size") {
      once(size.has_value());
      if (words.size() != 3) place.Fail("size needs ROWS and COLUMNS");
      // Needed before the screen statement, since the width and height are used while its lines
      // are read. It may follow paint and fill.
      rows = static_cast<size_t>(ParseDecimal(words[1], 1, 60, "the rows", place));
      cols = static_cast<size_t>(ParseDecimal(words[2], 1, 132, "the columns", place));
      size = std::array<size_t, 2>{rows, cols};
    } else if (keyword == "attribute") {
      once(attribute.has_value());
      if (words.size() != 2) place.Fail("attribute needs one hex byte");
      attribute = ParseAttribute(words[1], "the attribute", place);
    } else if (keyword == "paint") {
      // Kept apart from the fills, so only the order among paints matters, not how the two kinds
      // are mixed.
      paints.push_back(ParseRectangle(words, "attribute", place));
    } else if (keyword == "fill") {
      fills.push_back(ParseRectangle(words, "character code", place));
    } else if (keyword == "screen") {
      if (words.size() != 1) place.Fail("screen stands alone; its lines follow it");
      screen_place = place;
      part = Part::kScreen;
    } else {
      place.Fail("unknown statement \"" + std::string(words[0]) + "\"");
    }
  }
  if (part == Part::kStatements) {
    place.line = static_cast<int>(lines.size() == 0 ? 1 : lines.size());
    place.Fail("no screen statement and no screen lines");
  }
  if (part == Part::kScreen) {
    // Reported at the screen statement, as the end of the file says little about where lines are
    // absent.
    screen_place.Fail("the screen has " + std::to_string(screen_lines.size()) + " lines; " +
                      std::to_string(rows) + " are needed");
  }

  PageScreen screen;
  screen.rows = rows;
  screen.cols = cols;
  screen.video_mode = static_cast<uint8_t>(mode.value_or(3));
  screen.cells.assign(rows * cols * 2, 0);
  const uint8_t base = attribute.value_or(0x07);
  for (size_t row = 0; row < rows; ++row) {
    for (size_t col = 0; col < cols; ++col) {
      // Two bytes to a cell: row 1, column 2 of an 80-column screen has its character at 164 and
      // its attribute at 165.
      const size_t at = (row * cols + col) * 2;
      const std::string& line = screen_lines[row];
      screen.cells[at] = col < line.size() ? static_cast<uint8_t>(line[col]) : ' ';
      screen.cells[at + 1] = base;
    }
  }
  // Later rectangles go over earlier ones.
  auto apply = [&](const std::vector<Rectangle>& rects, size_t byte) {
    for (const Rectangle& r : rects) {
      // Must come before the loops, which write to the cells without a check of their own.
      CheckOnScreen(r, rows, cols);
      for (size_t row = r.row; row < r.row + r.height; ++row) {
        for (size_t col = r.col; col < r.col + r.width; ++col) {
          screen.cells[(row * cols + col) * 2 + byte] = r.value;
        }
      }
    }
  };
  apply(paints, 1);
  // Runs after the screen text is in place, so a fill replaces the characters typed there.
  apply(fills, 0);
  return screen;
}

std::string PrintPageSource(const PageScreen& screen) {
  // The screen's attribute is the most common one; a row in which another
  // is the most common (a title bar, a key line) is painted whole in that
  // one first, and the cells that differ from their row go over it.
  const uint8_t base = MostCommon([&](std::array<size_t, 256>& uses) {
    for (size_t row = 0; row < screen.rows; ++row) {
      for (size_t col = 0; col < screen.cols; ++col) ++uses[screen.Attribute(row, col)];
    }
  });
  std::vector<uint8_t> band(screen.rows);
  for (size_t row = 0; row < screen.rows; ++row) {
    band[row] = MostCommon([&](std::array<size_t, 256>& uses) {
      for (size_t col = 0; col < screen.cols; ++col) ++uses[screen.Attribute(row, col)];
    });
  }
  // A copy in which each row has its band's attribute throughout, so that neighbouring rows of the
  // same band merge into one full-width rectangle.
  PageScreen bands = screen;
  for (size_t row = 0; row < screen.rows; ++row) {
    for (size_t col = 0; col < screen.cols; ++col)
      bands.cells[(row * screen.cols + col) * 2 + 1] = band[row];
  }

  std::string out;
  out += "# Page screen of " + std::to_string(screen.cols) + " x " + std::to_string(screen.rows) +
         " cells.\n";
  out += "mode " + std::to_string(screen.video_mode) + "\n";
  if (screen.rows != kDefaultRows || screen.cols != kDefaultCols) {
    out += "size " + std::to_string(screen.rows) + " " + std::to_string(screen.cols) + "\n";
  }
  out += "attribute " + HexByte(base) + "\n";
  const auto band_at = [&](size_t row, size_t col) { return bands.Attribute(row, col); };
  for (const Rectangle& r :
       CoverWithRectangles(bands, band_at, [base](size_t, uint8_t a) { return a != base; })) {
    out += RectangleStatement("paint", r);
  }
  const auto attribute_at = [&](size_t row, size_t col) { return screen.Attribute(row, col); };
  // Printed after the bands, which would otherwise paint over these cells. The comparison is with
  // the row's band and not with the base: in a 70h row on a 07h screen, a 07h cell needs its own
  // rectangle.
  for (const Rectangle& r : CoverWithRectangles(
           screen, attribute_at, [&](size_t row, uint8_t a) { return a != band[row]; })) {
    out += RectangleStatement("paint", r);
  }
  const auto char_at = [&](size_t row, size_t col) { return screen.Char(row, col); };
  // The fills bring back the zero bytes after the parser has read the screen lines.
  for (const Rectangle& r :
       CoverWithRectangles(screen, char_at, [](size_t, uint8_t c) { return c == 0; })) {
    out += RectangleStatement("fill", r);
  }
  out += "screen\n";
  for (size_t row = 0; row < screen.rows; ++row) {
    std::string line;
    for (size_t col = 0; col < screen.cols; ++col) {
      vpc::AppendUtf8(line, vpc::Cp437ToUnicode(screen.Char(row, col)));
    }
    // Missing cells are spaces again, so an editor that drops blanks at the
    // end of a line changes nothing.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace vantorel::vlfile
