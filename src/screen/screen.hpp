#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc/far_ptr.hpp"
#include "screen/screen_cursor.hpp"
#include "screen/screen_state.hpp"

namespace vantorel::vpc {
class Pc;
}

namespace vantorel::vlu {

// The direct screen operations on the cell grid in video memory, and the
// write position where the next text goes. ScreenDetector fills the state at
// start-up; the hardware cursor is the screen's ScreenCursor. Rows and
// columns count from 1 at the top-left. Texts are code page 437 bytes, at
// most 255 of them. Operations do not clip: a row that runs past the last
// column continues at column 1 of the next row.
class Screen {
 public:
  explicit Screen(vpc::Pc& pc) : pc_(pc) {}
  // The cursor refers to this screen's state.
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  ScreenState& state() { return state_; }
  const ScreenState& state() const { return state_; }
  ScreenCursor& cursor() { return cursor_; }

  void WriteText(uint8_t row, uint8_t col, AttrWord attr, std::string_view s);
  void WriteTextCentred(uint8_t row, uint8_t left, uint8_t right, AttrWord attr,
                        std::string_view s);
  void WriteTextAtPos(AttrWord attr, std::string_view s);
  void FillRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr, uint8_t ch);
  void PaintRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr);
  // Region buffers hold rows x cols cells, row after row, character then attribute.
  void SaveRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, std::span<uint8_t> buf);
  void RestoreRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols,
                     std::span<const uint8_t> buf);
  // The same with the buffer in the machine's memory at a far address (the
  // page image buffer, WorkBuffer), as the program hands its far buffers to
  // the screen. The buffer must lie inside the first megabyte.
  void SaveRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, vpc::FarPtr buf);
  void RestoreRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, vpc::FarPtr buf);
  uint8_t ReadAttr(uint8_t row, uint8_t col);
  void ScrollRegionUp(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr);
  void ScrollRegionDown(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr);

  void SetWritePos(uint8_t row, uint8_t col);
  uint8_t WritePosRow() const;
  uint8_t WritePosCol() const;
  void WriteNewLine();
  // The write position to the cursor's place, and the cursor to the write position.
  void WritePosFromCursor();
  void CursorToWritePos();

  static constexpr size_t RegionBytes(uint8_t rows, uint8_t cols) {
    return static_cast<size_t>(rows) * cols * 2;
  }

 private:
  // The detector probes the machine this screen is on and fills its state.
  friend class ScreenDetector;

  uint16_t Offset(uint8_t row, uint8_t col) const;
  uint32_t Linear(uint16_t offset) const;
  // The retrace wait for one access; true when the status showed a vertical
  // retrace, so the access went at once. Interrupts stay disabled until EndAccess.
  bool WaitForAccess();
  void EndAccess();
  void StoreText(uint16_t offset, AttrWord attr, std::string_view s);
  void FillRow(uint16_t offset, uint8_t cols, AttrWord attr, uint8_t ch);
  void PaintRow(uint16_t offset, uint8_t cols, uint8_t attr);
  void MoveRow(uint16_t from, uint16_t to, uint8_t cols);
  // Visits the cells of a rectangle row by row, each access behind the retrace wait.
  template <typename CellAccess>
  void ForEachCell(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, CellAccess access);

  vpc::Pc& pc_;
  ScreenState state_;
  ScreenCursor cursor_{pc_, state_};
};

}  // namespace vantorel::vlu
