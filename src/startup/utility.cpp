#include "startup/utility.hpp"

#include "platform/dos/dos_functions.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/command_tail.hpp"
#include "platform/runtime/runtime.hpp"
#include "screen/screen_detector.hpp"
#include "shell/page_check.hpp"
#include "shell/text_services.hpp"
#include "startup/command_line.hpp"
#include "title/title_screen.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kUsageLine = "Example use: >VLU PAGE";
constexpr std::string_view kUnrecognisedBefore = "Unrecognized VLU command `";
constexpr std::string_view kUnrecognisedAfter = "'.";
// Long enough to read the refusal before the DOS screen comes back.
constexpr uint8_t kUnrecognisedPauseSeconds = 3;
constexpr std::string_view kScreenTooSmall = "Screen must be at least 80x25.";
// What the run-time says when the heap cannot give a block the program asks for.
constexpr std::string_view kHeapOverflow = "Runtime error 203: heap overflow.";
constexpr std::string_view kInstructorMissing = "Error, Vantorel Instructor must be in memory.";
constexpr std::string_view kSchemaError = "Error during schema communication.";

// Sets extended break checking from DL (subfunction 01h).
void SetDosBreakChecking(vpc::Pc& pc, bool on) {
  vpc::Registers regs;
  regs.ax = vpc::dos_fn::Ax(vpc::dos_fn::kBreakCheck, 0x01);
  regs.set_dl(on ? 1 : 0);
  pc.Int(vpc::dos_fn::kDosInterrupt, regs);
}

// The words whose commands run after the title screen.
bool IsInteractiveWord(std::string_view word) {
  return word == kUtilitiesMenuWord || word == "PAGE" || word == "EDIT";
}

}  // namespace

Utility::Utility(vpc::Runtime& runtime, CommandTable commands,
                 const vantorel::records::ConfigRecord& config)
    : runtime_(runtime),
      commands_(std::move(commands)),
      config_(config),
      screen_(runtime.pc()),
      timers_(runtime.pc()),
      keyboard_unit_(runtime),
      keys_(runtime),
      messages_(screen_, keys_, config_),
      windows_(runtime, screen_),
      files_(runtime),
      instructor_(runtime),
      end_(runtime, screen_, timers_, windows_),
      services_{runtime, screen_, windows_,    messages_, keys_, keyboard_unit_,
                timers_, files_,  instructor_, config_,   run_,  end_} {}

void Utility::StartModules() {
  // The keyboard unit switches the console's break checking on and hooks
  // the keyboard interrupt; the screen writer finds the adapter, mode and size.
  keyboard_unit_.Start();
  ScreenDetector(screen_).Detect();
}

void Utility::Main(const std::vector<std::string>& args) {
  // What DOS would hand the program: `VLU.EXE "PAGE X"` is two parameters
  // and `VLU.EXE ""` none, as the same line typed at the DOS prompt, and
  // the words are code page 437 as the keys typing them give.
  const std::vector<std::string> params = TailParameters(vpc::CommandTail(args));
  StartModules();

  run_.StartRow = screen_.cursor().Row();
  run_.StartCol = screen_.cursor().Col();
  screen_.SetWritePos(run_.StartRow, run_.StartCol);

  runtime_.console().check_break = false;
  SetDosBreakChecking(runtime_.pc(), false);

  if (ScreenTooSmall()) Terminate(0);

  ConnectInstructor();

  if (params.size() > 1) {
    screen_.WriteTextAtPos(kCharsOnly, kUsageLine);
    Terminate(0);
  }

  run_.PageImageBuffer = instructor_.CommRecord.PageImageBuffer.Get();
  AllocateWorkBuffer();

  run_.CommandWord = UpperCaseText(params.empty() ? std::string() : params.front());
  if (run_.CommandWord.size() > RunState::kCommandWordCapacity) {
    run_.CommandWord.resize(RunState::kCommandWordCapacity);
  }

  // MODIFY needs neither pages nor the window stack, and ends the program itself.
  if (config_.TraineeLock == 0 && run_.CommandWord == "MODIFY") RunCommand(run_.CommandWord);

  if (NoPagesIdentified(instructor_, messages_)) Terminate(0);

  // The window stack starts, and a frameless window over the whole screen
  // keeps the DOS screen for the end of the program.
  windows_.StartWindows();
  // Without heap for it the stack has shown its box, and the program goes on
  // without that window: the end closes only windows that are open.
  static_cast<void>(windows_.OpenScreenWindow());
  screen_.cursor().SetVisibility(kHiddenCursor);

  // RAM runs without the title screen, locked or not.
  if (run_.CommandWord == "RAM") RunCommand(run_.CommandWord);

  // The interactive commands, and the refusal of an unknown word, open
  // with the title screen.
  TitleScreen(services_);
  screen_.cursor().SetVisibility(kVisibleCursor);
  // A system locked for trainee use runs every command but RAM as PAGE.
  if (config_.TraineeLock != 0) run_.CommandWord = "PAGE";

  if (IsInteractiveWord(run_.CommandWord)) RunCommand(run_.CommandWord);
  RefuseUnrecognisedWord();
}

void Utility::RefuseUnrecognisedWord() {
  std::string message(kUnrecognisedBefore);
  message += run_.CommandWord;
  message += kUnrecognisedAfter;
  // Characters only: the message takes the title screen's colours.
  screen_.WriteTextAtPos(kCharsOnly, message);
  keys_.Beep();
  Terminate(kUnrecognisedPauseSeconds);
}

void Utility::RunCommand(const std::string& word) {
  if (const auto found = commands_.find(word); found != commands_.end()) {
    found->second(CommandContext{services_, pages_, help_editor_})->Run();
  }
  Terminate(0);
}

void Utility::AllocateWorkBuffer() {
  const std::optional<vpc::FarPtr> block = runtime_.heap().Allocate(RunState::kWorkBufferSize);
  if (!block) {
    // The run-time stops the program with its own message.
    screen_.WriteTextAtPos(kCharsOnly, kHeapOverflow);
    Terminate(0);
  }
  run_.WorkBuffer = *block;
}

bool Utility::ScreenTooSmall() {
  const ScreenState& s = screen_.state();
  if (s.ScreenRows >= kMinimumRows && s.ScreenCols >= kMinimumColumns) return false;
  messages_.ReportError(kScreenTooSmall);
  return true;
}

// The start-up link to the resident Instructor.
void Utility::ConnectInstructor() {
  InstructorLink& link = instructor_;
  if (!link.InstallCheck()) {
    // This box has no product line.
    messages_.ClearMessageLines();
    messages_.AddMessageLine(kInstructorMissing);
    messages_.PressAnyKey();
    Terminate(0);
  }

  // The exchange is a pair of calls: the first hands out the Instructor's
  // record, the second hands it back; the copy taken between them is the
  // record the utility keeps.
  const uint16_t first = link.CallUser();
  link.SavedRecord = link.CommRecord;
  if (first != 0) {
    messages_.ReportError(kSchemaError);
    Terminate(0);
  }
  const uint16_t second = link.CallUser();
  link.CommRecord = link.SavedRecord;
  if (second != 0) {
    messages_.ReportError(kSchemaError);
    Terminate(0);
  }

  vantorel::records::CommRecord& record = link.CommRecord;
  config_.TraineeLock = record.Unlocked == 0 ? 1 : 0;
  config_.HelpDirectory.Assign(record.DiskDirectory.View());
  config_.RamDirectory.Assign(record.RamDirectory.View());
  link.RamDiskPresent = link.TestRamDisk(config_.RamDirectory.View()) ? 1 : 0;
  // The utility's copy starts with the viewer's flags clear; nothing is sent.
  record.SignalAcknowledged = 0;
  record.ViewerMark = 0;
}

}  // namespace vantorel::vlu
