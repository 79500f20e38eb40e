/*
 * Keeps a line under edit in a string, turning columns counted from 1 into indexes from 0.
 * Trailing spaces count towards its length until CutTrailingSpaces drops them.
 */
#include "helpedit/edited_line.hpp"

#include <algorithm>

namespace vantorel::vlu {

EditedLine::EditedLine(std::string_view text)
    : text_(text.substr(0, std::min(text.size(), kCapacity))) {}

char EditedLine::At(int column) const {
  return column >= 1 && column <= length() ? text_[static_cast<size_t>(column - 1)] : ' ';
}

void EditedLine::Store(int column, char ch) {
  if (column < 1 || column > static_cast<int>(kCapacity)) return;
  if (column > length()) text_.resize(static_cast<size_t>(column), ' ');
  text_[static_cast<size_t>(column - 1)] = ch;
}

void EditedLine::DeleteAt(int column) {
  if (column >= 1 && column <= length()) text_.erase(static_cast<size_t>(column - 1), 1);
  // An erase has always made room here; only a full line with `column` past its end gets no space.
  if (text_.size() < kCapacity) text_.push_back(' ');
}

bool EditedLine::InsertSpaceAt(int column, int max_length) {
  CutTrailingSpaces(max_length);
  if (length() >= max_length) return false;
  // Clamped against the length after the cut: "ab" with column 9 gives 3, just after the b.
  const int at = std::clamp(column, 1, length() + 1);
  text_.insert(static_cast<size_t>(at - 1), 1, ' ');
  return true;
}

int EditedLine::CutTrailingSpaces(int max_length) {
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
  // A one-character line keeps the cursor on its character rather than after it.
  const int last = length();
  if (last < 2) return 1;
  return last < max_length ? last + 1 : last;
}

}  // namespace vantorel::vlu
