/*
 * Gathers the message lines first, then opens the box over them, waits, and closes it, with the
 * keyboard flushed on both sides of the wait.
 */
#include "ramcopy/copy_result_box.hpp"

#include <string>

#include "screen/screen_state.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/services.hpp"
#include "shell/wait_seconds.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kResultSeconds = 3;

}  // namespace

void ShowCopyResult(Services& services, int count, std::string_view target) {
  MessageBox& messages = services.messages;
  messages.ClearMessageLines();
  messages.AddProductLine();
  messages.AddMessageLine(std::to_string(count) + " file(s) copied:");
  std::string from = "from ";
  from += services.instructor.CommRecord.DiskDirectory.View();
  messages.AddMessageLine(from);
  std::string to = "to '";
  to += target;
  to += "'.";
  messages.AddMessageLine(to);

  messages.OpenMessageBox(0, 0, messages.lines_held(), kHiddenCursor);
  // A key typed while the files were being copied would otherwise end the wait at once.
  services.keys.FlushKeyboard();
  WaitSecondsOrKey(services.timers, services.keys, kResultSeconds);
  messages.CloseMessageBox();
  // Without this, the key that ended the wait could be taken by the next keyboard read.
  services.keys.FlushKeyboard();
}

}  // namespace vantorel::vlu
