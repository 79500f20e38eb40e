/*
 * Keeps overlapping text windows as a stack: the top one lives in a working copy, and an array
 * indexed by the count of windows above the base holds a record for each level. Opening parks the
 * live cursor in the record below, saves the covered cells on the heap and draws the box; closing
 * undoes this in reverse. Whatever changes the top window then points the console and cursor at
 * the working copy. The base window must be set up before the first open, because its record is
 * what the last close returns to.
 */
#include "screen/window_stack.hpp"

#include <optional>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "screen/frame_styles.hpp"

namespace vantorel::vlu {

WindowStack::WindowStack(vpc::Runtime& runtime, Screen& screen)
    : runtime_(runtime),
      screen_(screen),
      shifter_(runtime.heap(), runtime.pc().memory(), screen),
      error_box_(runtime.console(), screen) {}

std::span<uint8_t> WindowStack::HeapBytes(vpc::FarPtr at, uint32_t size) {
  return runtime_.pc().memory().Raw(at.Linear(), size);
}

void WindowStack::MakeEffective() {
  vpc::Console& console = runtime_.console();
  const WindowRecord& w = current_;
  console.text_attr = static_cast<uint8_t>(w.Attr);
  // The console writes on page 0 only; on another page its window stays as it was.
  if (runtime_.pc().memory().Read8(vpc::bda::kActivePage) == 0) {
    // A framed window gives the console only its interior, one cell in on each side: a frame over
    // columns 10 to 30 leaves columns 11 to 29. Style 0 has no frame, so the console gets the full
    // rectangle.
    if (w.Style == 0) {
      console.SetWindow(w.Left, w.Top, w.Right, w.Bottom);
    } else {
      console.SetWindow(static_cast<uint8_t>(w.Left + 1), static_cast<uint8_t>(w.Top + 1),
                        static_cast<uint8_t>(w.Right - 1), static_cast<uint8_t>(w.Bottom - 1));
    }
  }
  // Comes after SetWindow, so the place kept in the record decides where the cursor ends up.
  screen_.cursor().SetPos(w.WinCursorRow, w.WinCursorCol);
}

void WindowStack::InitWindows(AttrWord attr, bool clear) {
  const ScreenState& st = screen_.state();
  runtime_.console().check_snow = st.SnowCheck != 0;
  count_ = 0;
  current_ = WindowRecord{};
  current_.Top = 1;
  current_.Left = 1;
  current_.Height = st.ScreenRows;
  current_.Width = st.ScreenCols;
  current_.Bottom = st.ScreenRows;
  current_.Right = st.ScreenCols;
  current_.Attr = attr;
  current_.FrameAttr = attr;
  current_.Style = 0;
  current_.Tag = 1;
  current_.WinCursorRow = 1;
  current_.WinCursorCol = 1;
  // This flag makes CloseWindow and MoveWindow refuse the base, so the count cannot be taken below
  // 0.
  current_.Flags = kFixedFlag;
  current_.SaveSize = 0;
  slots_[0] = current_;
  shifter_.SetLimits(MoveLimits{1, st.ScreenRows, 1, st.ScreenCols});
  MakeEffective();
  if (clear) screen_.FillRegion(1, 1, st.ScreenRows, st.ScreenCols, attr, ' ');
}

void WindowStack::StartWindows() {
  // Read before InitWindows, which moves the cursor to row 1, column 1.
  start_row_ = screen_.cursor().Row();
  start_col_ = screen_.cursor().Col();
  InitWindows(kCharsOnly, false);
  screen_.cursor().SetVisibility(kHiddenCursor);
}

base::Result<void, WindowFault> WindowStack::OpenScreenWindow() {
  const ScreenState& st = screen_.state();
  return OpenWindow(1, 1, st.ScreenRows, st.ScreenCols, kCharsOnly, kCharsOnly, 0, 0);
}

base::Result<void, WindowFault> WindowStack::OpenWindow(uint8_t top, uint8_t left, uint8_t height,
                                                        uint8_t width, AttrWord attr,
                                                        AttrWord frame_attr, uint8_t style,
                                                        uint8_t tag) {
  // The count is also the index of the top slot. At 6 the last of the seven slots is in use, and
  // another window would index past the array.
  if (count_ == kMaxWindows) {
    WindowError(kTooManyWindows);
    return base::Fail(kTooManyWindows);
  }
  // The size belongs to the new window; the record of the window below keeps its own.
  const uint32_t save_size = static_cast<uint32_t>(width) * height * 2;
  vpc::Heap& heap = runtime_.heap();
  // The size counts two bytes a cell, character and attribute, so a window of 80 by 25 asks for
  // 4,000 bytes.
  if (heap.LargestFreeBlock() < save_size) {
    WindowError(kNoHeap);
    return base::Fail(kNoHeap);
  }
  const std::optional<vpc::FarPtr> buffer = heap.Allocate(save_size);
  if (!buffer) {  // larger than one heap block can be
    WindowError(kNoHeap);
    return base::Fail(kNoHeap);
  }

  // The window below must get the live cursor place now, since MakeEffective will move the cursor
  // into the new window. CloseWindow finds it again in this slot.
  current_.WinCursorRow = screen_.cursor().Row();
  current_.WinCursorCol = screen_.cursor().Col();
  slots_[count_] = current_;
  ++count_;

  WindowRecord w;
  w.Top = top;
  w.Left = left;
  w.Height = height;
  w.Width = width;
  // Edges are inclusive: top 5 with height 3 gives bottom 7.
  w.Bottom = static_cast<uint8_t>(top + height - 1);
  w.Right = static_cast<uint8_t>(left + width - 1);
  w.Attr = attr;
  w.FrameAttr = frame_attr;
  w.Style = style;
  w.Tag = tag;
  w.WinCursorRow = style == 0 ? top : static_cast<uint8_t>(top + 1);
  w.WinCursorCol = style == 0 ? left : static_cast<uint8_t>(left + 1);
  w.Flags = 0;
  w.SaveLeft = left;
  w.SaveWidth = width;
  w.SaveHeight = height;
  w.SaveSize = static_cast<uint16_t>(save_size);
  w.SaveBuf = *buffer;
  current_ = w;

  // Must come before DrawBox, which overwrites the cells being saved.
  screen_.SaveRegion(top, left, height, width, HeapBytes(w.SaveBuf, w.SaveSize));
  DrawBox(screen_, top, left, height, width, attr, frame_attr, style);
  slots_[count_] = current_;
  MakeEffective();
  return {};
}

void WindowStack::CloseWindow() {
  if (current_.Flags & kFixedFlag) {
    WindowError(kFixedWindow);
    return;
  }
  const WindowRecord& w = current_;
  screen_.RestoreRegion(w.Top, w.SaveLeft, w.SaveHeight, w.SaveWidth,
                        HeapBytes(w.SaveBuf, w.SaveSize));
  // The heap wants the size back along with the pointer. Both are read while w still means the
  // closing window: w refers to current_, which is overwritten two steps further on.
  runtime_.heap().Free(w.SaveBuf, w.SaveSize);
  --count_;
  current_ = slots_[count_];
  MakeEffective();
}

void WindowStack::CloseAllWindows() {
  while (count_ > 0) CloseWindow();
  // The last close left the cursor where the base window had it, so the place StartWindows noted
  // is set separately.
  screen_.cursor().SetPos(start_row_, start_col_);
  screen_.cursor().SetShape(screen_.state().StartCursorShape);
}

void WindowStack::MoveWindow(uint8_t dir, uint8_t steps) {
  if (!WindowShifter::IsDirection(dir)) return;
  WindowRecord& w = current_;
  if (w.Flags & kFixedFlag) return;
  // MakeEffective sets the cursor from the record. Without storing the live place first, a move
  // would throw the cursor back to an older one.
  w.WinCursorRow = screen_.cursor().Row();
  w.WinCursorCol = screen_.cursor().Col();
  // A failed move leaves w unchanged, so the steps after it simply put the same window and cursor
  // back in force once the error box is gone.
  if (!shifter_.Move(w, dir, steps)) WindowError(kNoHeap);
  MakeEffective();
  slots_[count_] = current_;
}

void WindowStack::WindowTitle(uint8_t edge, uint8_t align, std::string_view title) {
  const WindowRecord& w = current_;
  const uint8_t row = edge == kBottomEdge ? w.Bottom : w.Top;
  switch (align) {
    case kAlignLeft:
      screen_.WriteText(row, static_cast<uint8_t>(w.Left + 2), kCharsOnly, title);
      break;
    // With Right at 40 and a title of 5 characters the text starts at 40 - 6 = 34, and its last
    // character lands on 38.
    case kAlignRight:
      // Ends at Right - 2.
      screen_.WriteText(row, static_cast<uint8_t>(w.Right - (title.size() + 1)), kCharsOnly, title);
      break;
    default:
      screen_.WriteTextCentred(row, w.Left, w.Right, kCharsOnly, title);
      break;
  }
}

}  // namespace vantorel::vlu
