/*
 * Holds the frame characters and draws boxes with them through the screen's region fills. A framed
 * box is put together from four corners, four edges and a blank inside, so each cell is written
 * once. The fills also move the screen's write position, so a caller that goes on writing there
 * must set it again.
 */
#include "screen/frame_styles.hpp"

namespace vantorel::vlu {

const std::array<FrameChars, kFrameStyleCount> kFrameTable = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // 1 blank
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},  // 2 single line
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},  // 3 double line
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},  // 4 double across, single down
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},  // 5 single across, double down
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // 6 full blocks
    {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB},  // 7 blocks, half blocks top and bottom
    {0xDE, 0xDF, 0xDD, 0xDE, 0xDD, 0xDE, 0xDC, 0xDD},  // 8 half blocks, inner halves
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},  // 9 half blocks, outer halves
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},  // 10 light shade
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},  // 11 medium shade
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},  // 12 dark shade
    {0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA},  // 13 middle dots
    {0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9},  // 14 bullets
}};

void DrawBox(Screen& screen, uint8_t top, uint8_t left, uint8_t height, uint8_t width,
             AttrWord attr, AttrWord frame_attr, uint8_t style) {
  // A frame needs two rows and two columns. Below that, the inner sizes worked out further down
  // would wrap around in 8 bits: a height of 1 would give 255 inner rows.
  if (height < 2 || width < 2) return;
  if (style == 0) {
    screen.FillRegion(top, left, height, width, attr, ' ');
    return;
  }
  // Style n sits at index n - 1, and style 15 or above takes the blank row 1.
  const FrameChars f = style <= kFrameStyleCount ? kFrameTable[style - 1] : kFrameTable[0];
  // A box at row 5 with height 4 has its bottom at row 8 and its 2 inner rows starting at row 6.
  const auto bottom = static_cast<uint8_t>(top + height - 1);
  const auto right = static_cast<uint8_t>(left + width - 1);
  const auto inner_width = static_cast<uint8_t>(width - 2);
  const auto inner_height = static_cast<uint8_t>(height - 2);
  const auto next_col = static_cast<uint8_t>(left + 1);
  const auto next_row = static_cast<uint8_t>(top + 1);

  screen.FillRegion(top, left, 1, 1, frame_attr, f.top_left);
  screen.FillRegion(top, next_col, 1, inner_width, frame_attr, f.top);
  screen.FillRegion(top, right, 1, 1, frame_attr, f.top_right);
  screen.FillRegion(next_row, left, inner_height, 1, frame_attr, f.left);
  screen.FillRegion(next_row, right, inner_height, 1, frame_attr, f.right);
  screen.FillRegion(bottom, left, 1, 1, frame_attr, f.bottom_left);
  screen.FillRegion(bottom, next_col, 1, inner_width, frame_attr, f.bottom);
  screen.FillRegion(bottom, right, 1, 1, frame_attr, f.bottom_right);
  // In a box 2 rows high or 2 columns wide the inside is empty, and this fill then only sets the
  // write position.
  screen.FillRegion(next_row, next_col, inner_height, inner_width, attr, ' ');
}

}  // namespace vantorel::vlu
