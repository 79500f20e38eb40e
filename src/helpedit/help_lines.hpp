#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/help_text_record.hpp"

namespace vantorel::vlu {

// The ten lines of a help text while it is edited, numbered 1..10 as the
// window shows them; a line never holds more than 60 characters.
class HelpLines {
 public:
  static constexpr int kFirst = 1;
  static constexpr int kLast = static_cast<int>(vantorel::records::kHelpLineCount);
  static constexpr size_t kLength = vantorel::records::kHelpLineLength;

  HelpLines() = default;
  explicit HelpLines(const vantorel::records::HelpTextRecord& record);

  [[nodiscard]] const std::string& operator[](int n) const { return lines_.at(Index(n)); }
  // Stores `text` as line `n`, cut to the line length.
  void Set(int n, std::string_view text);
  void StoreIn(vantorel::records::HelpTextRecord& record) const;

  // Enter pressed on line `n - 1` has moved the edit to line `n`: the lines
  // from `n` on move down one (the last is lost), the line where Enter was
  // pressed keeps the characters of `text` before `column` and line `n`
  // takes the rest. Nothing changes when `n` is the last line, where there
  // is no line below to split into.
  void SplitInto(int n, std::string_view text, uint8_t column);
  // Line `n` goes; the lines below move up and the last line is empty.
  void Delete(int n);
  // The last line that holds anything, looking no higher than line 2: 1
  // when only line 1 may hold text.
  [[nodiscard]] uint8_t LineCount() const;

 private:
  static size_t Index(int n) { return static_cast<size_t>(n - kFirst); }

  std::array<std::string, vantorel::records::kHelpLineCount> lines_;
};

}  // namespace vantorel::vlu
