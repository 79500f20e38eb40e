#include "helpedit/editor_key_help.hpp"

#include <array>
#include <string_view>

#include "screen/screen_state.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::array<std::string_view, 8> kKeyHelpLines = {
    "Press...",
    "  Insert to insert a character.",
    "  Delete to delete character under cursor.",
    "  Backspace to delete character left.",
    "  <Alt> + 'D' to delete line.",
    "  Home to goto start of line.",
    "  End to goto end of line.",
    "  <Alt> + `X' when you are finished.",
};

}  // namespace

void ShowEditorKeyHelp(MessageBox& box, KeyboardServices& keys) {
  box.ClearMessageLines();
  for (std::string_view line : kKeyHelpLines) box.AddMessageLine(line);
  box.OpenMessageBox(0, 0, box.lines_held(), kHiddenCursor);
  // Each look at the keyboard is a poll of the machine, which sleeps once
  // polls keep finding nothing.
  while (!keys.KeyWaiting()) {
  }
  box.CloseMessageBox();
}

}  // namespace vantorel::vlu
