#include "ramcopy/ram_command.hpp"

#include "ramcopy/copy_help_files.hpp"
#include "screen/screen.hpp"
#include "screen/screen_state.hpp"
#include "shell/instructor_link.hpp"
#include "shell/message_box.hpp"
#include "shell/program_end.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kNoRamDisk = "There is no RAM disk recognized.";

}  // namespace

RamCommand::RamCommand(Services& services) : services_(services) {}

void RamCommand::Run() {
  Screen& screen = services_.screen;
  const uint16_t shape = screen.cursor().Shape();
  screen.cursor().SetVisibility(kHiddenCursor);
  // Whether there is a RAM disk was decided once, at start-up.
  if (services_.instructor.RamDiskPresent == 0) {
    services_.messages.ReportError(kNoRamDisk);
    screen.cursor().SetVisibility(shape);
    return;
  }
  // The RAM directory of the record as it is now: the Instructor may have
  // been reloaded with another one since the start-up (while the viewer
  // exchanged the record), and the box names the directory written to.
  CopyHelpFilesToRam(services_, services_.instructor.CommRecord.RamDirectory.View());
  // The Instructor is not told of the copy.
  services_.end.Terminate(0);
}

}  // namespace vantorel::vlu
