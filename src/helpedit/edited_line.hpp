#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel::vlu {

// The text of a line under edit: up to 255 characters. Every position past
// its end reads as a space, so a character stored beyond the end leaves
// spaces in between. Columns count from 1.
class EditedLine {
 public:
  static constexpr size_t kCapacity = 255;

  // A longer text is cut to the capacity.
  explicit EditedLine(std::string_view text);

  const std::string& text() const { return text_; }
  [[nodiscard]] int length() const { return static_cast<int>(text_.size()); }
  // The character at `column`, a space beyond the end.
  [[nodiscard]] char At(int column) const;

  // Puts `ch` at `column` (1..kCapacity); beyond the end the line grows to it.
  void Store(int column, char ch);
  // Removes the character at `column` (none beyond the end) and appends one
  // space, so that the line shown again loses its last character on screen;
  // the length stays, or grows by one when `column` lies beyond the end.
  void DeleteAt(int column);
  // Cuts the trailing spaces, then inserts a space at `column` (at the end
  // when `column` lies beyond it) if the line is shorter than `max_length`;
  // false, with the line only cut, when it has no room.
  [[nodiscard]] bool InsertSpaceAt(int column, int max_length);
  // Cuts the trailing spaces and answers the column just after the last
  // character: 1 for an empty or one-character line, and `max_length` at
  // most for a line that fills the field.
  int CutTrailingSpaces(int max_length);

 private:
  std::string text_;
};

}  // namespace vantorel::vlu
