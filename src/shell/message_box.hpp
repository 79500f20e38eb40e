#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/config_record.hpp"
#include "screen/screen.hpp"
#include "shell/keyboard_services.hpp"

namespace vantorel::vlu {

// The one message box: up to ten lines in a frame, placed near the cursor
// or at a given place, drawn over the screen and taken away again. It saves
// what it covers itself, beside the window stack. Colours and frame style
// come from the configuration record, which also keeps the box's working
// values while it is open.
class MessageBox {
 public:
  static constexpr uint8_t kMaxLines = 10;
  static constexpr size_t kLineCapacity = 60;
  // A box is at most 12 rows by 62 columns.
  static constexpr size_t kSaveBytes = 12 * 62 * 2;

  // Short enough that an error box (product line, a message of up to 34
  // characters) still fits a 40-column screen, where the screen-size
  // refusal is shown.
  static constexpr std::string_view kProductLine = "Vantorel Training and Help Utility";
  static constexpr std::string_view kPressAnyKey = "Press any key to continue";

  MessageBox(Screen& screen, KeyboardServices& keys, vantorel::records::ConfigRecord& config)
      : screen_(screen), keys_(keys), config_(config) {}

  // The lines, numbered 1..kMaxLines; lines_held() of them are set (0: none,
  // kMaxLines: full). A line added to a full box is dropped; line(n) of a
  // number outside 1..kMaxLines reads as an empty line.
  void ClearMessageLines();
  void AddMessageLine(std::string_view text);
  void AddProductLine();
  uint8_t lines_held() const { return static_cast<uint8_t>(line_count_ - 1); }
  [[nodiscard]] std::string_view line(int n) const {
    if (n < 1 || n > kMaxLines) return {};
    return lines_[static_cast<size_t>(n - 1)];
  }

  // Shows lines 1..line_count. Row or column 0 places the box itself: the
  // row against the cursor row, the column centred (but never left of
  // column 1, where a box wider than the screen would start in the row above).
  void OpenMessageBox(uint8_t row, uint8_t column, uint8_t line_count, uint16_t cursor_shape);
  // Puts back the screen, the write position and the cursor shape.
  void CloseMessageBox();
  uint8_t MessageTextAttribute() const;

  // The lines so far and "Press any key to continue", at the prompt row;
  // the cursor is visible afterwards.
  void PressAnyKey();
  // The product line, `text` and the press-any-key line.
  void ReportError(std::string_view text);
  // The question box: `lines` with the last ending in ", Y/N? ", at `row`
  // (0 places it against the cursor); answers 'Y' or 'N'.
  uint8_t AskQuestion(std::initializer_list<std::string_view> lines, uint8_t row = 0);

 private:
  vantorel::records::MessageBoxSettings& settings() { return config_.MessageBox; }
  uint8_t PlaceRow(uint8_t height);

  Screen& screen_;
  KeyboardServices& keys_;
  vantorel::records::ConfigRecord& config_;
  std::array<std::string, kMaxLines> lines_;
  uint8_t line_count_ = 1;
  std::array<uint8_t, kSaveBytes> save_{};
};

}  // namespace vantorel::vlu
