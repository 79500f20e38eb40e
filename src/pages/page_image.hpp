#pragma once

#include <cstdint>

#include "platform/pc/far_ptr.hpp"

namespace vantorel::vlu {

class Screen;

// S: the bytes of one image of the whole screen as detected at start-up,
// ScreenRows × ScreenCols cells of two bytes.
[[nodiscard]] uint32_t PageImageSize(const Screen& screen);

// True when `buffer` (RunState::PageImageBuffer) can take one whole screen
// image: it is set, the image fits the buffer the resident Instructor keeps,
// and it lies inside its segment and the first megabyte. Without such a
// buffer no image is loaded into it or saved in it, so nothing lands at
// address 0 or past the buffer's end.
[[nodiscard]] bool PageImageBufferUsable(const Screen& screen, vpc::FarPtr buffer);

}  // namespace vantorel::vlu
