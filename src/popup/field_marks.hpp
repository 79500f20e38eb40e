#pragma once

#include <span>

#include "popup/pc_image.hpp"

namespace vantorel::popup {

// The cell of a field on the screen, counted from 1.
struct FieldPlace {
  int row = 0;
  int column = 0;
};

// `image` with the mark of each of `fields` drawn as the utility's field
// hints draw it (vlu::MarkFieldCell): a checkmark in its cell's colours,
// blinking. A place off the screen is left out. Everything else, the
// cursor too, stays as it was.
[[nodiscard]] PcImage DrawFieldMarks(const PcImage& image, std::span<const FieldPlace> fields);

}  // namespace vantorel::popup
