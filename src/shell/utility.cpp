#include "shell/utility.hpp"

#include "platform/pc/machine.hpp"
#include "shell/text_services.hpp"

namespace vlu {
namespace {

constexpr uint8_t kMinimumRows = 25;
constexpr uint8_t kMinimumColumns = 80;
constexpr int kTicksPerPauseSecond = 19;
constexpr std::string_view kUsageLine = "Example use: >VLU PAGE";
constexpr std::string_view kScreenTooSmall = "Screen must be at least 80x25.";
// What the run-time says when the heap cannot give a block the program asks for.
constexpr std::string_view kHeapOverflow = "Runtime error 203: heap overflow.";

// DOS function 33h, subfunction 01h: set extended break checking from DL.
void SetDosBreakChecking(vpc::Machine& machine, bool on) {
  vpc::Registers regs;
  regs.ax = 0x3301;
  regs.set_dl(on ? 1 : 0);
  machine.Int(0x21, regs);
}

}  // namespace

Utility::Utility(vpc::Machine& machine, const vantorel::records::ConfigRecord& config)
    : machine_(machine),
      config_(config),
      screen_(machine),
      timers_(machine),
      keyboard_unit_(machine),
      keys_(machine),
      messages_(screen_, keys_, config_),
      windows_(machine, screen_),
      files_(machine),
      instructor_(machine) {}

void Utility::StartModules() {
  // The keyboard unit switches the console's break checking on and hooks
  // the keyboard interrupt; the screen writer finds the adapter, mode and size.
  keyboard_unit_.Start();
  screen_.ScreenInit();
}

void Utility::Main(const std::vector<std::string>& params) {
  StartModules();

  start_row_ = screen_.CursorRow();
  start_col_ = screen_.CursorCol();
  screen_.SetWritePos(start_row_, start_col_);

  machine_.console().check_break = false;
  SetDosBreakChecking(machine_, false);

  if (ScreenTooSmall()) Terminate(0);

  ConnectInstructor();

  if (params.size() > 1) {
    screen_.WriteTextAtPos(kCharsOnly, kUsageLine);
    Terminate(0);
  }

  page_image_buffer_ = instructor_.CommRecord.PageImageBuffer.Get();
  AllocateWorkBuffer();

  command_word_ = UpperCaseText(params.empty() ? std::string() : params.front());
  if (command_word_.size() > kCommandWordCapacity) command_word_.resize(kCommandWordCapacity);

  if (config_.TraineeLock == 0 && command_word_ == "MODIFY") {
    // The configuration dialogue is not part of this program yet; it ends
    // the program itself, before the page check and the window stack.
    Terminate(0);
  }

  if (NoPagesIdentified()) Terminate(0);

  // The window stack starts, and a frameless window over the whole screen
  // keeps the DOS screen for the end of the program.
  windows_.StartWindows();
  windows_.OpenScreenWindow();
  screen_.SetCursorVisibility(kHiddenCursor);

  // The RAM copy is not part of this program yet; it ends here as it will
  // when it returns.
  if (command_word_ == "RAM") Terminate(0);

  screen_.SetCursorVisibility(kVisibleCursor);
  // A system locked for trainee use runs every command but RAM as PAGE.
  if (config_.TraineeLock != 0) command_word_ = "PAGE";

  // The commands are not part of this program yet: it ends here.
  Terminate(0);
}

void Utility::AllocateWorkBuffer() {
  const std::optional<vpc::FarPtr> block = machine_.heap().Allocate(kWorkBufferSize);
  if (!block) {
    // The run-time stops the program with its own message.
    screen_.WriteTextAtPos(kCharsOnly, kHeapOverflow);
    Terminate(0);
  }
  work_buffer_ = *block;
}

bool Utility::ScreenTooSmall() {
  const ScreenState& s = screen_.state();
  if (s.ScreenRows >= kMinimumRows && s.ScreenCols >= kMinimumColumns) return false;
  messages_.ReportError(kScreenTooSmall);
  return true;
}

void Utility::Terminate(uint8_t pause_seconds) {
  screen_.CursorToWritePos();
  timers_.timer_mark = timers_.ReadTimerTicks();
  timers_.WaitTicks(pause_seconds * kTicksPerPauseSecond);
  if (windows_.WindowCount() > 0) windows_.CloseAllWindows();
  screen_.SetCursorShape(screen_.state().StartCursorShape);
  machine_.Exit(0);
}

}  // namespace vlu
