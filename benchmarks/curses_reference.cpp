/*
 * Has ncurses paint a frame into its standard screen, with a scratch file as its terminal, then
 * measures how much that file grows when the whole screen is sent again. The result is the
 * difference of two file sizes, so the set-up and the first painting are not counted. The palette
 * functions choose the colours, and each distinct pair of colours gets an ncurses pair when a cell
 * first needs it.
 */
#include "curses_reference.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/palette.hpp"

namespace vantorel::bench {
namespace {

using vpc::term::ColourDepth;

// Any depth other than k256 gets the 16-colour index.
int CursesColour(int pc_colour, ColourDepth depth) {
  if (depth == ColourDepth::k256) return vpc::term::Nearest256(vpc::term::PcColour(pc_colour));
  return vpc::term::AnsiIndex(pc_colour);
}

// Bytes still in the stdio buffer are unknown to fstat, so they are flushed first.
long FileSize(std::FILE* file) {
  std::fflush(file);
  struct stat status {};
  fstat(fileno(file), &status);
  return static_cast<long>(status.st_size);
}

}  // namespace

size_t CursesRedrawBytes(const vpc::term::Frame& frame, const char* term, ColourDepth depth) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // A scratch file has no window size to ask for, so ncurses takes it from these; they must be set
  // before newterm.
  setenv("LINES", std::to_string(frame.rows).c_str(), 1);
  setenv("COLUMNS", std::to_string(frame.columns).c_str(), 1);
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::tmpfile();
  SCREEN* screen = newterm(term, out, in);
  if (screen == nullptr) return 0;
  start_color();
  std::map<std::pair<int, int>, int> pairs;
  const vpc::term::AttributeRules rules = vpc::term::AttributeRules::Of(frame);
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const vpc::term::CellLook look =
          vpc::term::LookOf(frame.Char(row, column), frame.Attr(row, column), rules);
      const std::pair<int, int> colours{CursesColour(look.foreground, depth),
                                        CursesColour(look.background, depth)};
      // Numbers start at 1, as pair 0 is ncurses' own default. Colours met before keep their first
      // number, and added is false.
      auto [it, added] = pairs.emplace(colours, static_cast<int>(pairs.size()) + 1);
      if (added) init_extended_pair(it->second, colours.first, colours.second);
      const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
      cchar_t cell;
      // The pair goes in through the last argument as an int, which ncurses uses in place of the
      // short before it.
      setcchar(&cell, text, look.underline ? WA_UNDERLINE : WA_NORMAL, 0, &it->second);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  wrefresh(stdscr);
  const long before = FileSize(out);
  // Nothing has changed since the first refresh, so without this the second would send next to
  // nothing.
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  const long after = FileSize(out);
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return static_cast<size_t>(after - before);
}

}  // namespace vantorel::bench
