#include "popup/field_marks.hpp"

#include "pages/field_hints.hpp"
#include "popup/popup_machine.hpp"

namespace vantorel::popup {

PcImage DrawFieldMarks(const PcImage& image, std::span<const FieldPlace> fields) {
  PopupMachine machine(image);
  for (const FieldPlace& field : fields) {
    // A place past the screen's byte-sized rows and columns lies off it.
    if (field.row < 1 || field.row > 255 || field.column < 1 || field.column > 255) continue;
    vlu::MarkFieldCell(machine.services().screen, static_cast<uint8_t>(field.row),
                       static_cast<uint8_t>(field.column));
  }
  return machine.DrawnCells();
}

}  // namespace vantorel::popup
