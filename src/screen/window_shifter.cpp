#include "screen/window_shifter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/pc/memory.hpp"
#include "platform/runtime/heap.hpp"
#include "screen/screen.hpp"

namespace vantorel::vlu {
namespace {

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
struct Axis {
  Axis(const WindowRecord& w, bool vertical_move, int distance)
      : vertical(vertical_move),
        n(distance),
        extent(vertical ? w.SaveHeight : w.SaveWidth),
        across(vertical ? w.SaveWidth : w.SaveHeight),
        m(std::min(std::abs(n), extent)),
        k(extent - m),
        forward(n > 0) {}

  bool vertical;
  int n;
  int extent;    // units along the axis
  int across;    // cells in one unit
  int m;         // units covered, and units freed
  int k;         // units that stay covered
  bool forward;  // down or right
};

struct Region {
  uint8_t row, col, rows, cols;
};

// A strip of `units` units starting `first` units along from the window's
// old top or left.
Region Strip(const WindowRecord& w, const Axis& a, int first, int units) {
  if (a.vertical) {
    return Region{static_cast<uint8_t>(w.Top + first), w.SaveLeft, static_cast<uint8_t>(units),
                  w.SaveWidth};
  }
  return Region{w.Top, static_cast<uint8_t>(w.SaveLeft + first), w.SaveHeight,
                static_cast<uint8_t>(units)};
}

// Rebuilds the save-under buffer for the new place, line by line: the freed
// units go out to `freed`, the kept ones slide, the covered ones come in.
void RebuildSaveUnder(const WindowRecord& w, const Axis& a, std::span<uint8_t> save,
                      std::span<const uint8_t> covered, std::span<uint8_t> freed) {
  const size_t unit = a.vertical ? static_cast<size_t>(w.SaveWidth) * 2 : 2;
  const int lines = a.vertical ? 1 : w.SaveHeight;
  const size_t line_bytes = unit * a.extent;
  const size_t strip_line = unit * a.m;
  const int freed_first = a.forward ? 0 : a.k;
  const int kept_from = a.forward ? a.m : 0;
  const int kept_to = a.forward ? 0 : a.m;
  const int covered_first = a.forward ? a.k : 0;
  for (int line = 0; line < lines; ++line) {
    uint8_t* const row = save.data() + line * line_bytes;
    std::memcpy(freed.data() + line * strip_line, row + freed_first * unit, strip_line);
    std::memmove(row + kept_to * unit, row + kept_from * unit, unit * a.k);
    std::memcpy(row + covered_first * unit, covered.data() + line * strip_line, strip_line);
  }
}

void MoveRecord(WindowRecord& w, bool vertical, int n) {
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
}

}  // namespace

WindowShifter::WindowShifter(vpc::Heap& heap, vpc::Memory& memory, Screen& screen)
    : heap_(heap), memory_(memory), screen_(screen) {}

bool WindowShifter::IsDirection(uint8_t dir) {
  return dir == kUp || dir == kDown || dir == kLeft || dir == kRight;
}

bool WindowShifter::Move(WindowRecord& w, uint8_t dir, uint8_t steps) {
  if (!IsDirection(dir)) return true;
  const int n = Distance(w, dir, steps);
  return n == 0 || Shift(w, dir == kUp || dir == kDown, n);
}

int WindowShifter::Distance(const WindowRecord& w, uint8_t dir, uint8_t steps) const {
  switch (dir) {
    case kUp:
      return std::max(-steps, limits_.top_row - w.Top);
    case kDown:
      return std::min<int>(steps, limits_.bottom_row - (w.Top + w.SaveHeight - 1));
    case kLeft:
      return std::max(-steps, limits_.left_col - w.SaveLeft);
    default:
      return std::min<int>(steps, limits_.right_col - (w.SaveLeft + w.SaveWidth - 1));
  }
}

std::span<uint8_t> WindowShifter::HeapBytes(vpc::FarPtr at, uint32_t size) {
  return memory_.Raw(at.Linear(), size);
}

bool WindowShifter::Shift(WindowRecord& w, bool vertical, int n) {
  const Axis a(w, vertical, n);
  const uint32_t strip_bytes = static_cast<uint32_t>(a.m) * a.across * 2;
  uint32_t work_size = w.SaveSize + 2 * strip_bytes;
  if (!vertical) work_size += 4u * w.SaveWidth;
  if (heap_.LargestFreeBlock() < work_size) return false;
  const std::optional<vpc::FarPtr> work = heap_.Allocate(work_size);
  if (!work) return false;

  const std::span<uint8_t> bytes = HeapBytes(*work, work_size);
  const std::span<uint8_t> image = bytes.subspan(0, w.SaveSize);
  const std::span<uint8_t> covered = bytes.subspan(w.SaveSize, strip_bytes);
  const std::span<uint8_t> freed = bytes.subspan(w.SaveSize + strip_bytes, strip_bytes);

  const Region covered_at = a.forward ? Strip(w, a, a.extent + n - a.m, a.m) : Strip(w, a, n, a.m);
  const Region freed_at = a.forward ? Strip(w, a, 0, a.m) : Strip(w, a, a.k, a.m);
  const Region new_place = Strip(w, a, n, a.extent);

  screen_.SaveRegion(covered_at.row, covered_at.col, covered_at.rows, covered_at.cols, covered);
  screen_.SaveRegion(w.Top, w.SaveLeft, w.SaveHeight, w.SaveWidth, image);
  RebuildSaveUnder(w, a, HeapBytes(w.SaveBuf, w.SaveSize), covered, freed);
  screen_.RestoreRegion(new_place.row, new_place.col, new_place.rows, new_place.cols, image);
  screen_.RestoreRegion(freed_at.row, freed_at.col, freed_at.rows, freed_at.cols, freed);
  heap_.Free(*work, work_size);

  MoveRecord(w, vertical, n);
  return true;
}

}  // namespace vantorel::vlu
