/*
 * Holds the lines as strings between reading them from a record and storing them back, with each
 * change of a line's text cut to the line length by Set.
 */
#include "helpedit/help_lines.hpp"

#include <algorithm>

namespace vantorel::vlu {

HelpLines::HelpLines(const vantorel::records::HelpTextRecord& record) {
  for (int n = kFirst; n <= kLast; ++n) Set(n, record.Lines[Index(n)].View());
}

void HelpLines::Set(int n, std::string_view text) {
  lines_.at(Index(n)) = std::string(text.substr(0, kLength));
}

void HelpLines::StoreIn(vantorel::records::HelpTextRecord& record) const {
  for (int n = kFirst; n <= kLast; ++n) record.Lines[Index(n)].Assign(lines_[Index(n)]);
}

void HelpLines::SplitInto(int n, std::string_view text, uint8_t column) {
  if (n <= kFirst || n >= kLast) return;
  // Copied from the bottom up, so that each line is read before the one above overwrites it.
  for (int line = kLast; line > n; --line) lines_[Index(line)] = lines_[Index(line - 1)];
  // A cursor beyond the text's end splits after its last character.
  const size_t at = std::min<size_t>(column > 0 ? column - 1 : 0, text.size());
  // "abcdef" split at column 4 leaves "abc" on line n - 1 and "def" on line n.
  Set(n - 1, text.substr(0, at));
  Set(n, text.substr(at));
}

void HelpLines::Delete(int n) {
  for (int line = n; line < kLast; ++line) lines_.at(Index(line)) = lines_[Index(line + 1)];
  lines_[Index(kLast)].clear();
}

uint8_t HelpLines::LineCount() const {
  for (int n = kLast; n > kFirst; --n) {
    if (!lines_[Index(n)].empty()) return static_cast<uint8_t>(n);
  }
  return kFirst;
}

}  // namespace vantorel::vlu
