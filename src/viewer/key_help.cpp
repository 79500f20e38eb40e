/*
 * Fills the shared message box line by line, leaving out the edit line under the trainee lock,
 * sizes the box by the lines held, and returns the one key that dismisses it.
 */
#include "viewer/key_help.hpp"

#include "platform/runtime/console.hpp"
#include "screen/screen_state.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {

uint8_t ShowKeyHelp(Services& services) {
  MessageBox& messages = services.messages;
  messages.ClearMessageLines();
  for (const std::string_view line :
       {kKeyHelpPress, kKeyHelpPages, kKeyHelpFields, kKeyHelpEnds, kKeyHelpCursor}) {
    messages.AddMessageLine(line);
  }
  // A trainee cannot edit, so the list does not offer it.
  if (services.config.TraineeLock == 0) messages.AddMessageLine(kKeyHelpEdit);
  messages.AddMessageLine(kKeyHelpQuit);
  messages.AddMessageLine(kKeyHelpOthers);
  messages.OpenMessageBox(0, 0, messages.lines_held(), kHiddenCursor);
  // Keys typed before the box opened must not dismiss it unread.
  services.keys.FlushKeyboard();
  const uint8_t key = services.keys.console().ReadKey();
  messages.CloseMessageBox();
  return key;
}

}  // namespace vantorel::vlu
