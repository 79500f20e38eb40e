#pragma once

// The peer the renderer's bytes are judged against: an ncurses program that
// shows the same cells. It draws each frame into its standard screen and
// refreshes, writing to a scratch file instead of a terminal, so that the
// bytes of each refresh can be counted. Its colours are the renderer's own
// choice of terminal colour for each PC colour, so that both send the same
// look.
//
// ncurses takes over the terminfo library's pending screen, which the
// renderer's terminfo output uses, so the peer runs only in a child process
// of its own: see InChild.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/cell_look.hpp"
#include "platform/terminal/frame.hpp"
#include "platform/terminal/pen.hpp"

namespace vantorel::bench {

class CursesPeer {
 public:
  CursesPeer(const char* term, vpc::term::ColourDepth depth, int columns, int rows)
      : depth_(depth) {
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    if (out_ == nullptr || in_ == nullptr) throw std::runtime_error("no scratch file for ncurses");
    // Without a UTF-8 locale ncurses sends no UTF-8, and the box and block
    // glyphs would go out as something else, fewer bytes than they take.
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
      throw std::runtime_error("no C.UTF-8 locale for ncurses");
    }
    // Without a terminal to ask, ncurses takes its size from these.
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    screen_ = newterm(term, out_, in_);
    if (screen_ == nullptr) throw std::runtime_error(std::string("ncurses knows no ") + term);
    set_term(screen_);
    start_color();
    // The default colours are not the PC's: every cell has a pair of its own colours.
    idlok(stdscr, TRUE);
    idcok(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    refresh();
  }
  ~CursesPeer() {
    set_term(screen_);
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  CursesPeer(const CursesPeer&) = delete;
  CursesPeer& operator=(const CursesPeer&) = delete;

  // Bytes written to show `frame`, from what the last one left.
  long Draw(const vpc::term::Frame& frame) {
    set_term(screen_);
    Paint(frame);
    return Refresh();
  }
  // Bytes of the whole screen drawn anew, as after Ctrl-L.
  long Redraw() {
    set_term(screen_);
    clearok(curscr, TRUE);
    return Refresh();
  }

 private:
  void Paint(const vpc::term::Frame& frame) {
    const vpc::term::AttributeRules rules = vpc::term::AttributeRules::Of(frame);
    vpc::term::AttributeRules lit = rules;
    lit.blink_visible = true;
    vpc::term::AttributeRules unlit = rules;
    unlit.blink_visible = false;
    for (int row = 0; row < frame.rows; ++row) {
      for (int column = 0; column < frame.columns; ++column) {
        const uint8_t character = frame.Char(row, column);
        const uint8_t attribute = frame.Attr(row, column);
        // A blinking cell is shown lit, with the terminal's blink.
        const vpc::term::CellLook look = vpc::term::LookOf(character, attribute, lit);
        const bool blinks = frame.blink_enabled && (attribute & 0x80) != 0 &&
                            !(look == vpc::term::LookOf(character, attribute, unlit));
        const vpc::term::Pen pen = vpc::term::PenFor(look, depth_);
        attr_t attrs = pen.underline ? A_UNDERLINE : A_NORMAL;
        if (pen.bold) attrs |= A_BOLD;
        if (blinks) attrs |= A_BLINK;
        int pair = PairOf(pen.foreground, pen.background);
        const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, attrs, 0, &pair);
        mvwadd_wch(stdscr, row, column, &cell);
      }
    }
    curs_set(frame.cursor.visible ? 1 : 0);
    wmove(stdscr, frame.cursor.row, frame.cursor.column);
  }

  int PairOf(int foreground, int background) {
    const auto key = std::make_pair(foreground, background);
    const auto found = pairs_.find(key);
    if (found != pairs_.end()) return found->second;
    const int pair = static_cast<int>(pairs_.size()) + 1;
    if (pair >= COLOR_PAIRS) throw std::runtime_error("ncurses ran out of colour pairs");
    init_extended_pair(pair, foreground, background);
    pairs_.emplace(key, pair);
    return pair;
  }

  long Refresh() {
    std::fflush(out_);
    const long before = std::ftell(out_);
    wrefresh(stdscr);
    std::fflush(out_);
    return std::ftell(out_) - before;
  }

  vpc::term::ColourDepth depth_;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  std::map<std::pair<int, int>, int> pairs_;
};

// The figures `measure` gives, measured in a child process.
inline std::vector<long> InChild(const std::function<std::vector<long>()>& measure) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("no pipe for the ncurses peer");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no child process for the ncurses peer");
  if (child == 0) {
    close(pipe_ends[0]);
    int status = 0;
    try {
      const std::vector<long> figures = measure();
      const auto* bytes = reinterpret_cast<const char*>(figures.data());
      size_t left = figures.size() * sizeof(long);
      while (left > 0) {
        const ssize_t n = write(pipe_ends[1], bytes, left);
        if (n <= 0) break;
        bytes += n;
        left -= static_cast<size_t>(n);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ncurses peer: %s\n", e.what());
      status = 1;
    }
    _exit(status);
  }
  close(pipe_ends[1]);
  std::vector<long> figures;
  long value = 0;
  size_t have = 0;
  char* into = reinterpret_cast<char*>(&value);
  for (;;) {
    const ssize_t n = read(pipe_ends[0], into + have, sizeof value - have);
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    if (have == sizeof value) {
      figures.push_back(value);
      have = 0;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the ncurses peer failed");
  }
  return figures;
}

}  // namespace vantorel::bench
