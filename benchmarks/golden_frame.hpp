/*
 * Reads the picture in one forward pass, so the order of its parts matters: the text rows fix the
 * frame's size and characters, the legend gives each letter its attribute byte, and the letter
 * rows then fill in the attributes. A row without bars or a misshapen legend entry throws with the
 * file's name, while a missing cursor line is accepted.
 */
#pragma once

// A golden screen of the tests (tests/golden/NAME.screen) read back into the
// frame it pictures: each row's text between bars in UTF-8, the legend of
// attribute letters, each row's letters between bars, then the cursor.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/utf8_decode.hpp"
#include "platform/pc/cp437.hpp"
#include "platform/terminal/frame.hpp"

namespace vantorel::bench {

// The size test covers a lone bar, which is both front and back and would make the length below
// wrap round. "||" gives an empty row.
inline std::string BetweenBars(const std::string& line, const std::string& file) {
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
    throw std::runtime_error(file + ": a row is not between bars");
  }
  return line.substr(1, line.size() - 2);
}

inline vpc::term::Frame ReadGoldenFrame(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  std::vector<std::string> text_rows;
  std::string line;
  // Searching back from position 0 tests for a prefix only. The loop leaves the legend in line for
  // the parsing below.
  while (std::getline(in, line) && line.rfind("attributes:", 0) != 0) {
    text_rows.push_back(BetweenBars(line, file));
  }
  std::map<char, uint8_t> legend;
  std::istringstream entries(line.substr(std::string("attributes:").size()));
  for (std::string entry; entries >> entry;) {
    // An entry is a letter, an equals sign and two hex digits: "a=1F" gives a the attribute 0x1F.
    if (entry.size() != 4 || entry[1] != '=') throw std::runtime_error(file + ": a bad legend");
    legend[entry[0]] = static_cast<uint8_t>(std::stoi(entry.substr(2), nullptr, 16));
  }

  vpc::term::Frame frame;
  frame.rows = static_cast<int>(text_rows.size());
  frame.cells.clear();
  for (const std::string& row : text_rows) {
    std::string_view rest = row;
    int columns = 0;
    while (!rest.empty()) {
      const base::Utf8Decoded decoded = base::DecodeUtf8(rest);
      if (decoded.status != base::Utf8Decoded::Status::kCharacter) {
        throw std::runtime_error(file + ": a row is not UTF-8");
      }
      // Columns count characters, not bytes: a box glyph of three bytes is one cell.
      rest.remove_prefix(decoded.length);
      frame.cells.push_back(vpc::UnicodeToCp437(decoded.ch).value_or('?'));
      // The attribute holds its place as 0 until the letter rows are read.
      frame.cells.push_back(0);
      ++columns;
    }
    frame.columns = columns;
  }
  for (int row = 0; row < frame.rows; ++row) {
    if (!std::getline(in, line)) throw std::runtime_error(file + ": attribute rows missing");
    const std::string letters = BetweenBars(line, file);
    for (int column = 0; column < frame.columns && column < static_cast<int>(letters.size());
         ++column) {
      // Characters lie at even offsets and attributes at odd ones: at 80 columns, row 1, column 2
      // has its attribute at 2 * 82 + 1 = 165. A letter not in the legend makes at() throw; cells
      // past a short letter row keep 0.
      frame.cells[2 * (row * frame.columns + column) + 1] = legend.at(letters[column]);
    }
  }
  int cursor_row = 1, cursor_column = 1;
  if (std::getline(in, line) &&
      std::sscanf(line.c_str(), "cursor: row %d, column %d", &cursor_row, &cursor_column) == 2) {
    // The file counts rows and columns from 1, the frame from 0.
    frame.cursor.row = static_cast<uint8_t>(cursor_row - 1);
    frame.cursor.column = static_cast<uint8_t>(cursor_column - 1);
    frame.cursor.visible = line.find("hidden") == std::string::npos;
  }
  return frame;
}

}  // namespace vantorel::bench
