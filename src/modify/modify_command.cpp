#include "modify/modify_command.hpp"

#include <string>

#include "modify/select_colours.hpp"
#include "platform/runtime/console.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using keys::kEnter;
using keys::kEsc;
// Long enough to read a failure before the program ends or asks again.
constexpr uint32_t kFailureShownMs = 3000;

constexpr std::string_view kEscCancels = "Press Esc key to cancel MODIFY process.";
constexpr std::string_view kAlterColours = "Do you want to alter default colors, Y/N? ";
constexpr std::string_view kLockForTrainees = "Is this to be permanently locked for TRAINEE use? ";
constexpr std::string_view kAlterHotKeys =
    "Do you want to alter the activation (hot) key settings?";
constexpr std::string_view kPrepareDrive =
    "Prepare disk drive for file.  Press ENTER key to continue.";

}  // namespace

ModifyCommand::ModifyCommand(Services& services)
    : services_(services), lines_(services), hot_keys_(services, lines_), image_(services) {}

void ModifyCommand::Run() {
  services_.screen.WritePosFromCursor();
  lines_.ShowLine(MessageBox::kProductLine);
  lines_.NewLine();
  lines_.ShowLine(kEscCancels);
  lines_.NewLine();

  ScanProgramFile(kUtilityProgram);
  // From here on the run's record is the one the utility's program file
  // holds, not the one the start-up made from the Instructor's.
  image_.ConfigFromImage();
  if (lines_.EscPending()) lines_.EndModify();

  if (AskYesNoOrEnd(kAlterColours) == 'Y') SelectColours(services_);
  // A record read locked asks neither question, so MODIFY never unlocks.
  if (services_.config.TraineeLock == 0) {
    if (AskYesNoOrEnd(kLockForTrainees) == 'Y') services_.config.TraineeLock = 1;
    if (AskYesNoOrEnd(kAlterHotKeys) == 'Y') hot_keys_.HotKeyDialogue();
  }
  SaveProgramFile();

  // The Instructor's file is found through the help directory of the record
  // just read, and receives that record whole: its own is not read in.
  utility_held_ = image_.TakeHold();
  image_.Release();
  ScanProgramFile(kInstructorProgram);
  SaveProgramFile();
  lines_.EndModify();
}

void ModifyCommand::ScanProgramFile(std::string_view name) {
  ProgramName.Assign(name);
  const std::string path = services_.config.HelpDirectory.Str() + ProgramName.Str();
  lines_.ShowLine("Loading/scanning " + path + " program file. ");
  if (const ProgramImage::Outcome loaded = image_.LoadProgramFile(path); !loaded) {
    lines_.ShowLine(loaded.error());
    services_.keys.console().Delay(kFailureShownMs);
    lines_.EndModify();
  }
  if (lines_.EscPending()) lines_.EndModify();
  if (const ProgramImage::Outcome found = image_.FindConfigRecord(); !found) {
    lines_.ShowLine(found.error());
    services_.keys.console().Delay(kFailureShownMs);
    lines_.EndModify();
  }
}

void ModifyCommand::SaveProgramFile() {
  image_.ConfigToImage();
  const KeySet drives = MakeKeySet({kEsc, 'A', 'B', 'C', 'D', 'E'});
  const KeySet prepared = MakeKeySet({kEnter, kEsc});
  for (;;) {
    lines_.ShowLine("Save " + ProgramName.Str() +
                    " onto current directory of which drive, A/B/C/D/E ?");
    const uint8_t drive = services_.keys.ReadKeyFromSet(drives);
    if (drive == kEsc) lines_.EndModify();

    lines_.ShowLine(kPrepareDrive);
    if (services_.keys.ReadKeyFromSet(prepared) == kEsc) lines_.EndModify();

    std::string path(1, static_cast<char>(drive));
    path += ':';
    path += ProgramName.View();
    const ProgramImage::Outcome written = image_.WriteProgramFile(path);
    if (written) return;
    lines_.ShowLine(written.error());
    services_.keys.console().Delay(kFailureShownMs);
  }
}

uint8_t ModifyCommand::AskYesNoOrEnd(std::string_view question) {
  lines_.ShowLine(question);
  const uint8_t answer = services_.keys.ReadKeyFromSet(MakeKeySet({kEsc, 'N', 'Y'}));
  if (answer == kEsc) lines_.EndModify();
  return answer;
}

}  // namespace vantorel::vlu
