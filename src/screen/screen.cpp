/*
 * Reads and writes the character and attribute cells of a text screen directly in video memory. A
 * row and column become a byte offset, and the offset a linear address, before any cell is
 * touched. While SnowCheck is set, cell accesses run between WaitForAccess and EndAccess, with
 * interrupts off in between; otherwise they go straight through. The write position is kept in the
 * shared state as a byte offset: text, fills and scrolls move it, while saving, restoring and
 * reading an attribute leave it alone.
 */
#include "screen/screen.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/pc/pc.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint16_t kStatusPort = 0x3DA;
// This bit is set in horizontal and vertical retraces alike, the next one only in vertical ones.
constexpr uint8_t kRetrace = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;
// Cells a text write may still store at full speed once a vertical retrace
// is seen: what fits in the retrace.
constexpr size_t kTextBurstCells = 144;
constexpr size_t kTextBurstChars = 128;
constexpr size_t kMaxText = 255;

std::string_view Cut(std::string_view s) {
  return s.substr(0, std::min(s.size(), kMaxText));
}

}  // namespace

void Screen::SetWritePos(uint8_t row, uint8_t col) {
  state_.WritePos = Offset(row, col);
}

// The inverse of Offset: byte offset 164 is cell 82, which on 80 columns is row 2, column 3.
uint8_t Screen::WritePosRow() const {
  return static_cast<uint8_t>((state_.WritePos / 2) / state_.ScreenCols + 1);
}

uint8_t Screen::WritePosCol() const {
  return static_cast<uint8_t>((state_.WritePos / 2) % state_.ScreenCols + 1);
}

void Screen::WriteNewLine() {
  const uint8_t row = WritePosRow();
  if (row >= state_.ScreenRows) {
    // The scroll leaves the write position at the start of the blanked last row, so it need not be
    // set here.
    ScrollRegionUp(1, 1, state_.ScreenRows, state_.ScreenCols, state_.ScrollAttr);
    return;
  }
  SetWritePos(static_cast<uint8_t>(row + 1), 1);
}

void Screen::WritePosFromCursor() {
  SetWritePos(cursor_.Row(), cursor_.Col());
}

void Screen::CursorToWritePos() {
  cursor_.SetPos(WritePosRow(), WritePosCol());
}

uint16_t Screen::Offset(uint8_t row, uint8_t col) const {
  return static_cast<uint16_t>(((row - 1) * state_.ScreenCols + (col - 1)) * 2);
}

// Real-mode addressing, segment times 16 plus offset: segment B800h with offset A4h gives B80A4h.
uint32_t Screen::Linear(uint16_t offset) const {
  return (static_cast<uint32_t>(state_.VideoSegment) << 4) + offset;
}

bool Screen::WaitForAccess() {
  // Interrupts go off before the first status read, because a handler running between the wait and
  // the access could use up the retrace just caught.
  pc_.cpu().DisableInterrupts();
  uint8_t status = pc_.In(kStatusPort);
  if (status & kVerticalRetrace) return true;
  // Let a retrace already under way pass, then catch the start of the next one.
  while (status & kRetrace) status = pc_.In(kStatusPort);
  while (!(status & kRetrace)) status = pc_.In(kStatusPort);
  return false;
}

void Screen::EndAccess() {
  pc_.cpu().EnableInterrupts();
}

void Screen::StoreText(uint16_t offset, AttrWord attr, std::string_view s) {
  vpc::Memory& mem = pc_.memory();
  const bool chars_only = IsCharsOnly(attr);
  const size_t burst = chars_only ? kTextBurstChars : kTextBurstCells;
  auto store = [&](size_t i) {
    const uint32_t at = Linear(static_cast<uint16_t>(offset + 2 * i));
    const auto ch = static_cast<uint8_t>(s[i]);
    // A characters-only write stores one byte per cell, so the colours already on the screen stay.
    if (chars_only) {
      mem.Write8(at, ch);
    } else {
      mem.Write16(at, static_cast<uint16_t>(ch | ((attr & 0xFF) << 8)));
    }
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (!state_.SnowCheck) {
      store(i);
      continue;
    }
    // The wait stands first in the condition so that it runs for each character, whatever the
    // length. With 200 characters and an attribute, the burst becomes possible from index 56 on,
    // where 144 are left. Until then a vertical retrace still stores just one cell.
    if (WaitForAccess() && s.size() - i <= burst) {
      for (; i < s.size(); ++i) store(i);
      EndAccess();
      return;
    }
    store(i);
    EndAccess();
  }
}

void Screen::WriteText(uint8_t row, uint8_t col, AttrWord attr, std::string_view s) {
  s = Cut(s);
  const uint16_t start = Offset(row, col);
  StoreText(start, attr, s);
  // An empty text still moves the write position, to the given place.
  state_.WritePos = static_cast<uint16_t>(start + 2 * s.size());
}

void Screen::WriteTextCentred(uint8_t row, uint8_t left, uint8_t right, AttrWord attr,
                              std::string_view s) {
  s = Cut(s);
  // Ten characters between columns 1 and 80 start at column 36, with 35 cells free on each side.
  // Eleven start at 35, so the odd free cell falls on the right.
  const int col = (left + right + 1 - static_cast<int>(s.size())) / 2;
  WriteText(row, static_cast<uint8_t>(col), attr, s);
}

void Screen::WriteTextAtPos(AttrWord attr, std::string_view s) {
  s = Cut(s);
  if (s.empty()) return;
  StoreText(state_.WritePos, attr, s);
  state_.WritePos = static_cast<uint16_t>(state_.WritePos + 2 * s.size());
}

void Screen::FillRow(uint16_t offset, uint8_t cols, AttrWord attr, uint8_t ch) {
  vpc::Memory& mem = pc_.memory();
  const bool chars_only = IsCharsOnly(attr);
  // The character is the low byte, so the 16-bit store puts it at the even address and the
  // attribute behind it.
  const auto cell = static_cast<uint16_t>(ch | ((attr & 0xFF) << 8));
  auto store = [&](int j) {
    const uint32_t at = Linear(static_cast<uint16_t>(offset + 2 * j));
    if (chars_only) {
      mem.Write8(at, ch);
    } else {
      mem.Write16(at, cell);
    }
  };
  for (int j = 0; j < cols; ++j) {
    if (!state_.SnowCheck) {
      store(j);
      continue;
    }
    // Characters-only fills wait for every byte; a fill with an attribute
    // finishes its row at once when it sees the vertical retrace.
    if (WaitForAccess() && !chars_only) {
      for (; j < cols; ++j) store(j);
      EndAccess();
      return;
    }
    store(j);
    EndAccess();
  }
}

void Screen::PaintRow(uint16_t offset, uint8_t cols, uint8_t attr) {
  for (int j = 0; j < cols; ++j) {
    // The result is ignored: painting waits for every cell, even in a vertical retrace.
    if (state_.SnowCheck) WaitForAccess();
    pc_.memory().Write8(Linear(static_cast<uint16_t>(offset + 2 * j + 1)), attr);
    if (state_.SnowCheck) EndAccess();
  }
}

void Screen::FillRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr,
                        uint8_t ch) {
  const uint16_t start = Offset(row, col);
  if (rows == 0 || cols == 0) {
    state_.WritePos = start;
    return;
  }
  const uint16_t stride = static_cast<uint16_t>(state_.ScreenCols * 2);
  for (int r = 0; r < rows; ++r) FillRow(static_cast<uint16_t>(start + r * stride), cols, attr, ch);
  // This is the place just after the last cell filled. For 3 rows of 10 cells at row 2, column 5
  // on 80 columns it is 168 + 320 + 20 = 508, which is row 4, column 15.
  state_.WritePos = static_cast<uint16_t>(start + (rows - 1) * stride + cols * 2);
}

void Screen::PaintRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr) {
  // With no attribute to paint, the call returns before the write position is moved.
  if (IsCharsOnly(attr)) return;
  const uint16_t start = Offset(row, col);
  if (rows == 0 || cols == 0) {
    state_.WritePos = start;
    return;
  }
  const uint16_t stride = static_cast<uint16_t>(state_.ScreenCols * 2);
  for (int r = 0; r < rows; ++r) {
    PaintRow(static_cast<uint16_t>(start + r * stride), cols, static_cast<uint8_t>(attr));
  }
  state_.WritePos = static_cast<uint16_t>(start + (rows - 1) * stride + cols * 2);
}

template <typename CellAccess>
void Screen::ForEachCell(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, CellAccess access) {
  const uint16_t start = Offset(row, col);
  // Runs on across rows, so the buffer is packed while the screen side steps by whole screen rows:
  // in a region 3 cells wide, the second row starts at index 3.
  size_t index = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c, ++index) {
      const uint32_t at = Linear(static_cast<uint16_t>(start + (r * state_.ScreenCols + c) * 2));
      if (state_.SnowCheck) WaitForAccess();
      access(at, index);
      if (state_.SnowCheck) EndAccess();
    }
  }
}

void Screen::SaveRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols,
                        std::span<uint8_t> buf) {
  if (rows == 0 || cols == 0) return;
  // Checked before the first cell, so a short buffer throws with nothing copied and interrupts not
  // yet disabled.
  if (buf.size() < RegionBytes(rows, cols)) throw std::length_error("region buffer too small");
  vpc::Memory& mem = pc_.memory();
  ForEachCell(row, col, rows, cols, [&](uint32_t at, size_t i) {
    const uint16_t cell = mem.Read16(at);
    buf[2 * i] = static_cast<uint8_t>(cell);
    buf[2 * i + 1] = static_cast<uint8_t>(cell >> 8);
  });
}

void Screen::RestoreRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols,
                           std::span<const uint8_t> buf) {
  if (rows == 0 || cols == 0) return;
  if (buf.size() < RegionBytes(rows, cols)) throw std::length_error("region buffer too small");
  vpc::Memory& mem = pc_.memory();
  ForEachCell(row, col, rows, cols, [&](uint32_t at, size_t i) {
    mem.Write16(at, static_cast<uint16_t>(buf[2 * i] | (buf[2 * i + 1] << 8)));
  });
}

void Screen::SaveRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, vpc::FarPtr buf) {
  // The far buffer is viewed as a span of exactly the region's size, so both overloads share one
  // copy loop.
  SaveRegion(row, col, rows, cols,
             pc_.memory().Raw(buf.Linear(), static_cast<uint32_t>(RegionBytes(rows, cols))));
}

void Screen::RestoreRegion(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, vpc::FarPtr buf) {
  const vpc::Memory& mem = pc_.memory();
  RestoreRegion(row, col, rows, cols,
                mem.Raw(buf.Linear(), static_cast<uint32_t>(RegionBytes(rows, cols))));
}

uint8_t Screen::ReadAttr(uint8_t row, uint8_t col) {
  if (state_.SnowCheck) WaitForAccess();
  const uint8_t attr = pc_.memory().Read8(Linear(static_cast<uint16_t>(Offset(row, col) + 1)));
  if (state_.SnowCheck) EndAccess();
  return attr;
}

void Screen::MoveRow(uint16_t from, uint16_t to, uint8_t cols) {
  vpc::Memory& mem = pc_.memory();
  auto move = [&](int j) {
    const uint16_t cell = mem.Read16(Linear(static_cast<uint16_t>(from + 2 * j)));
    mem.Write16(Linear(static_cast<uint16_t>(to + 2 * j)), cell);
  };
  for (int j = 0; j < cols; ++j) {
    if (!state_.SnowCheck) {
      move(j);
    } else if (state_.CpuClass >= 2) {
      // One wait per moved cell; in a vertical retrace the rest of the row goes at once.
      if (WaitForAccess()) {
        // Continues from the current cell, and unlike a text write sets no limit on how many cells
        // follow.
        for (; j < cols; ++j) move(j);
        EndAccess();
        return;
      }
      move(j);
      EndAccess();
    } else {
      // The slower processors wait again between the read and the write.
      WaitForAccess();
      const uint16_t cell = pc_.memory().Read16(Linear(static_cast<uint16_t>(from + 2 * j)));
      EndAccess();
      WaitForAccess();
      pc_.memory().Write16(Linear(static_cast<uint16_t>(to + 2 * j)), cell);
      EndAccess();
    }
  }
}

void Screen::ScrollRegionUp(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr) {
  if (rows == 0 || cols == 0) return;
  // Works from the top down, so each row is read before it is overwritten. For 3 rows from row 5,
  // row 6 goes to 5 and 7 to 6, then row 7 is blanked. A single row is only blanked.
  for (int k = 2; k <= rows; ++k) {
    MoveRow(Offset(static_cast<uint8_t>(row + k - 1), col),
            Offset(static_cast<uint8_t>(row + k - 2), col), cols);
  }
  const uint16_t last = Offset(static_cast<uint8_t>(row + rows - 1), col);
  FillRow(last, cols, attr, ' ');
  // WriteNewLine relies on the write position ending here.
  state_.WritePos = last;
}

void Screen::ScrollRegionDown(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, AttrWord attr) {
  if (rows == 0 || cols == 0) return;
  // Works from the bottom up for the same reason: for 3 rows from row 5, row 6 goes to 7 and 5 to
  // 6, then row 5 is blanked. Going downwards would copy the first row over all the others.
  for (int k = rows - 1; k >= 1; --k) {
    MoveRow(Offset(static_cast<uint8_t>(row + k - 1), col),
            Offset(static_cast<uint8_t>(row + k), col), cols);
  }
  const uint16_t first = Offset(row, col);
  FillRow(first, cols, attr, ' ');
  state_.WritePos = first;
}

}  // namespace vantorel::vlu
