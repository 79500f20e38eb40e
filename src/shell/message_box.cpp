#include "shell/message_box.hpp"

#include <algorithm>

#include "screen/frame_styles.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kMinimumInnerWidth = 5;
constexpr uint8_t kBlinkBit = 0x80;

uint8_t CentredColumn(uint8_t screen_cols, uint8_t width) {
  const int column = screen_cols / 2 - width / 2;
  return static_cast<uint8_t>(column < 1 ? 1 : column);
}

}  // namespace

void MessageBox::ClearMessageLines() {
  for (std::string& l : lines_) l.clear();
  line_count_ = 1;
}

void MessageBox::AddMessageLine(std::string_view text) {
  if (line_count_ > kMaxLines) return;
  lines_[line_count_ - 1] = std::string(text.substr(0, kLineCapacity));
  ++line_count_;
}

void MessageBox::AddProductLine() {
  AddMessageLine(kProductLine);
}

uint8_t MessageBox::MessageTextAttribute() const {
  return static_cast<uint8_t>(config_.MessageBox.TextFore + config_.MessageBox.TextBack);
}

// Against the cursor row c, with half the screen's rows: a cursor in the
// upper half gets the box below it, its middle at or just above the middle
// of the screen; otherwise above it, its middle at or just below.
uint8_t MessageBox::PlaceRow(uint8_t height) {
  const int c = screen_.cursor().Row();
  const int half = screen_.state().ScreenRows / 2;
  int row;
  if (c < half) {
    row = half;
    while (c + 1 < row && row + height / 2 >= half) --row;
  } else {
    row = 2;
    while (row + height < c - 1 && row + height / 2 <= half) ++row;
  }
  return static_cast<uint8_t>(row);
}

void MessageBox::OpenMessageBox(uint8_t row, uint8_t column, uint8_t line_count,
                                uint16_t cursor_shape) {
  vantorel::records::MessageBoxSettings& s = settings();
  s.SavedRow = screen_.WritePosRow();
  s.SavedCol = screen_.WritePosCol();
  // The box saves what it covers in save_, room for 12 rows of 62 cells: a
  // caller asking for more lines (the configuration dialogue sizes a box by
  // a stored help window height, up to 255) would have the save run past
  // it, so the box never grows beyond ten lines and its frame.
  line_count = std::min(line_count, kMaxLines);
  s.Height = static_cast<uint8_t>(line_count + 2);
  s.Row = row > 0 ? row : PlaceRow(s.Height);

  size_t longest = kMinimumInnerWidth;
  for (int i = 0; i < line_count; ++i) longest = std::max(longest, lines_[i].size());
  s.Width = static_cast<uint8_t>(longest + 2);
  s.Column = column > 0 ? column : CentredColumn(screen_.state().ScreenCols, s.Width);

  screen_.SaveRegion(s.Row, s.Column, s.Height, s.Width, save_);
  s.SavedCursorShape.Set(screen_.cursor().Shape());
  if (s.SavedCursorShape.Get() != cursor_shape) screen_.cursor().SetVisibility(cursor_shape);

  const uint8_t style = static_cast<uint8_t>(s.FrameStyle);
  DrawBox(screen_, s.Row, s.Column, s.Height, s.Width,
          static_cast<AttrWord>(s.TextFore + s.TextBack),
          static_cast<AttrWord>(s.FrameFore + s.FrameBack), style);
  for (int i = 1; i <= line_count; ++i) {
    screen_.WriteText(static_cast<uint8_t>(s.Row + i), static_cast<uint8_t>(s.Column + 1),
                      kCharsOnly, lines_[i - 1]);
  }
}

void MessageBox::CloseMessageBox() {
  const vantorel::records::MessageBoxSettings& s = settings();
  screen_.SetWritePos(s.SavedRow, s.SavedCol);
  screen_.RestoreRegion(s.Row, s.Column, s.Height, s.Width, save_);
  screen_.cursor().SetShape(s.SavedCursorShape.Get());
}

void MessageBox::PressAnyKey() {
  AddMessageLine(kPressAnyKey);
  OpenMessageBox(config_.PromptRow, 0, lines_held(), kHiddenCursor);
  screen_.WriteTextAtPos(static_cast<AttrWord>(MessageTextAttribute() + kBlinkBit), "_");
  keys_.Beep();
  keys_.WaitForAnyKey();
  CloseMessageBox();
  screen_.cursor().SetVisibility(kVisibleCursor);
}

void MessageBox::ReportError(std::string_view text) {
  ClearMessageLines();
  AddProductLine();
  AddMessageLine(text);
  PressAnyKey();
}

uint8_t MessageBox::AskQuestion(std::initializer_list<std::string_view> lines, uint8_t row) {
  ClearMessageLines();
  for (std::string_view l : lines) AddMessageLine(l);
  OpenMessageBox(row, 0, lines_held(), kHiddenCursor);
  screen_.WriteTextAtPos(static_cast<AttrWord>(MessageTextAttribute() + kBlinkBit), "_");
  const uint8_t answer = keys_.AskYesNo();
  CloseMessageBox();
  return answer;
}

}  // namespace vantorel::vlu
