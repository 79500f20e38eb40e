/*
 * Draws the utility's message box over a screen image and returns the cells; a single text goes
 * through the version for several lines as a span of one.
 */
#include "popup/message_popup.hpp"

#include "popup/popup_machine.hpp"
#include "screen/screen_state.hpp"
#include "shell/message_box.hpp"

namespace vantorel::popup {

PcImage DrawMessage(const PcImage& image, const vantorel::records::ConfigRecord& config,
                    std::string_view text) {
  const std::string line(text);
  return DrawMessage(image, config, std::span<const std::string>(&line, 1));
}

PcImage DrawMessage(const PcImage& image, const vantorel::records::ConfigRecord& config,
                    std::span<const std::string> lines) {
  PopupMachine machine(image, config);
  vlu::MessageBox& messages = machine.services().messages;
  messages.ClearMessageLines();
  for (const std::string& line : lines) messages.AddMessageLine(line);
  // The height comes from the lines the box holds, not from `lines.size()`, as it may hold fewer.
  messages.OpenMessageBox(0, 0, messages.lines_held(), vlu::kHiddenCursor);
  return machine.DrawnCells();
}

}  // namespace vantorel::popup
