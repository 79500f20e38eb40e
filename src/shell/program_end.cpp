#include "shell/program_end.hpp"

#include "platform/runtime/runtime.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/timer_services.hpp"

namespace vantorel::vlu {
namespace {

// 19 ticks of the PC timer (about 18.2 a second) last about a second.
constexpr int kTicksPerPauseSecond = 19;

}  // namespace

void ProgramEnd::Terminate(uint8_t pause_seconds) {
  screen_.CursorToWritePos();
  timers_.timer_mark = timers_.ReadTimerTicks();
  timers_.WaitTicks(pause_seconds * kTicksPerPauseSecond);
  if (windows_.WindowCount() > 0) windows_.CloseAllWindows();
  screen_.cursor().SetShape(screen_.state().StartCursorShape);
  runtime_.Exit(0);
}

}  // namespace vantorel::vlu
