#pragma once

#include <algorithm>
#include <cstdint>

namespace vantorel::vlu {

// The first row (or column) of something `size` cells tall (or wide) that
// wants to start at `wanted` on a screen of `extent` rows (or columns): the
// wanted place moved in just far enough for all of it to lie on the screen,
// at least 1. Worked out in int, so that no place near 255 wraps around; a
// thing larger than the screen starts at 1.
[[nodiscard]] constexpr uint8_t FitOnScreen(int wanted, int size, int extent) {
  const int last = std::max(1, extent - size + 1);
  return static_cast<uint8_t>(std::clamp(wanted, 1, last));
}

}  // namespace vantorel::vlu
