#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc/far_ptr.hpp"
#include "screen/screen_state.hpp"

namespace vpc {
class Pc;
}

namespace vlu {

// The screen layer: detection of the adapter, the mode and the processor at
// start-up, and the direct screen operations on the cell grid in video
// memory. Rows and columns count from 1 at the top-left. Texts are code page
// 437 bytes, at most 255 of them. Operations do not clip: a row that runs past
// the last column continues at column 1 of the next row.
class Screen {
 public:
  explicit Screen(vpc::Pc& pc) : pc_(pc) {}

  ScreenState& state() { return state_; }
  const ScreenState& state() const { return state_; }

  // Start-up of the screen layer: DetectVideo, then DetectCpu.
  void ScreenInit();
  void DetectVideo();
  void DetectCpu();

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

  void SetCursorPos(uint8_t row, uint8_t col);
  uint8_t CursorRow();
  uint8_t CursorCol();
  // The BIOS's active display page (the byte at 0040:0062).
  uint8_t DisplayPage();
  // BIOS video service 03h: the cursor of display page `page`, 1-based.
  void PageCursor(uint8_t page, uint8_t& row, uint8_t& col);
  void WritePosFromCursor();
  void CursorToWritePos();
  uint16_t GetCursorShape();
  void SetCursorShape(uint16_t shape);
  void SetCursorVisibility(uint16_t shape);

  static constexpr size_t RegionBytes(uint8_t rows, uint8_t cols) {
    return static_cast<size_t>(rows) * cols * 2;
  }

 private:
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
};

}  // namespace vlu
