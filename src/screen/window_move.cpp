#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "screen/window_stack.hpp"

namespace vlu {

void WindowStack::MoveWindow(uint8_t dir, uint8_t steps) {
  const bool vertical = dir == kUp || dir == kDown;
  if (!vertical && dir != kLeft && dir != kRight) return;
  WindowRecord& w = current_;
  if (w.Flags & kFixedFlag) return;
  w.WinCursorRow = screen_.CursorRow();
  w.WinCursorCol = screen_.CursorCol();

  int n = (dir == kUp || dir == kLeft) ? -steps : steps;
  switch (dir) {
    case kUp:
      n = std::max(n, limits_.top_row - w.Top);
      break;
    case kDown:
      n = std::min(n, limits_.bottom_row - (w.Top + w.SaveHeight - 1));
      break;
    case kLeft:
      n = std::max(n, limits_.left_col - w.SaveLeft);
      break;
    default:
      n = std::min(n, limits_.right_col - (w.SaveLeft + w.SaveWidth - 1));
      break;
  }
  if (n != 0 && !Shift(vertical, n)) WindowError(kNoHeap);
  MakeEffective();
  slots_[count_] = current_;
}

// The move works along one axis: a vertical move shifts whole rows of the
// window, a horizontal one shifts columns. In the save-under buffer, which
// holds the window's rows one after the other, a "line" is the run of cells
// along the axis of movement (the whole buffer for a vertical move, one
// buffer row for a horizontal one) and a "unit" is one row or one cell.
//
// Moving by n leaves the window m = min(|n|, extent) units from where it
// was. The m units just beyond its leading edge become covered and the m
// units at its trailing edge become free; the other k = extent - m units of
// the save-under buffer stay covered and slide by m towards the trailing side.
// When |n| reaches the extent, the covered strip is the whole new place and
// the free strip the whole old place.
bool WindowStack::Shift(bool vertical, int n) {
  WindowRecord& w = current_;
  const int extent = vertical ? w.SaveHeight : w.SaveWidth;
  const int across = vertical ? w.SaveWidth : w.SaveHeight;
  const int m = std::min(std::abs(n), extent);
  const int k = extent - m;
  const bool forward = n > 0;  // down or right

  const uint32_t strip_bytes = static_cast<uint32_t>(m) * across * 2;
  uint32_t work_size = w.SaveSize + 2 * strip_bytes;
  if (!vertical) work_size += 4u * w.SaveWidth;
  vpc::Heap& heap = runtime_.heap();
  if (heap.LargestFreeBlock() < work_size) return false;
  const std::optional<vpc::FarPtr> work = heap.Allocate(work_size);
  if (!work) return false;

  const std::span<uint8_t> bytes = HeapBytes(*work, work_size);
  const std::span<uint8_t> image = bytes.subspan(0, w.SaveSize);
  const std::span<uint8_t> covered = bytes.subspan(w.SaveSize, strip_bytes);
  const std::span<uint8_t> freed = bytes.subspan(w.SaveSize + strip_bytes, strip_bytes);
  const std::span<uint8_t> save = HeapBytes(w.SaveBuf, w.SaveSize);

  // A strip of `units` units starting `first` units along from the window's
  // old top or left, as a screen region.
  struct Region {
    uint8_t row, col, rows, cols;
  };
  auto strip = [&](int first, int units) {
    if (vertical) {
      return Region{static_cast<uint8_t>(w.Top + first), w.SaveLeft, static_cast<uint8_t>(units),
                    w.SaveWidth};
    }
    return Region{w.Top, static_cast<uint8_t>(w.SaveLeft + first), w.SaveHeight,
                  static_cast<uint8_t>(units)};
  };
  const Region covered_at = forward ? strip(extent + n - m, m) : strip(n, m);
  const Region freed_at = forward ? strip(0, m) : strip(k, m);
  const Region new_place = strip(n, extent);

  screen_.SaveRegion(covered_at.row, covered_at.col, covered_at.rows, covered_at.cols, covered);
  screen_.SaveRegion(w.Top, w.SaveLeft, w.SaveHeight, w.SaveWidth, image);

  // Rebuild the save-under buffer for the new place, line by line.
  const size_t unit = vertical ? static_cast<size_t>(w.SaveWidth) * 2 : 2;
  const int lines = vertical ? 1 : w.SaveHeight;
  const size_t line_bytes = unit * extent;
  const size_t strip_line = unit * m;
  const int freed_first = forward ? 0 : k;
  const int kept_from = forward ? m : 0;
  const int kept_to = forward ? 0 : m;
  const int covered_first = forward ? k : 0;
  for (int line = 0; line < lines; ++line) {
    uint8_t* const row = save.data() + line * line_bytes;
    std::memcpy(freed.data() + line * strip_line, row + freed_first * unit, strip_line);
    std::memmove(row + kept_to * unit, row + kept_from * unit, unit * k);
    std::memcpy(row + covered_first * unit, covered.data() + line * strip_line, strip_line);
  }

  screen_.RestoreRegion(new_place.row, new_place.col, new_place.rows, new_place.cols, image);
  screen_.RestoreRegion(freed_at.row, freed_at.col, freed_at.rows, freed_at.cols, freed);
  heap.Free(*work, work_size);

  if (vertical) {
    w.Top = static_cast<uint8_t>(w.Top + n);
    w.Bottom = static_cast<uint8_t>(w.Bottom + n);
    w.WinCursorRow = static_cast<uint8_t>(w.WinCursorRow + n);
  } else {
    w.Left = static_cast<uint8_t>(w.Left + n);
    w.Right = static_cast<uint8_t>(w.Right + n);
    w.SaveLeft = static_cast<uint8_t>(w.SaveLeft + n);
    w.WinCursorCol = static_cast<uint8_t>(w.WinCursorCol + n);
  }
  return true;
}

}  // namespace vlu
