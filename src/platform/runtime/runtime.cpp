/*
 * Builds DOS and the run-time library on one PC and carries a program through to its end. Exit
 * unwinds by an exception that Run catches; the exit chain runs next, and only after it does DOS
 * close the files still open.
 */
#include "platform/runtime/runtime.hpp"

#include "platform/pc/host.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

Runtime::Runtime(Pc& pc)
    : pc_(pc),
      dos_(pc.memory(), pc.interrupts()),
      heap_(memory_map::kHeapStart, memory_map::kHeapDefaultLimit),
      console_(pc),
      files_(pc) {
  dos_.Install();
  console_.SetWindow(1, 1, pc.video().Columns(), pc.video().Rows());
}

void Runtime::Exit(int code) {
  throw ProgramExit{code};
}

ProgramEnd Runtime::Run(const std::function<void()>& program) {
  ProgramEnd end;
  try {
    program();
  } catch (const ProgramExit& exit) {
    end.code = exit.code;
  } catch (const HostEnd& host_end) {
    end.signal = host_end.signal;
  }
  RunExitChain();
  dos_.CloseAllFiles();
  return end;
}

void Runtime::RunExitChain() {
  while (exit_proc_) {
    ExitProc proc = std::move(exit_proc_);
    // A moved-from std::function has no set state; cleared, the loop ends unless the procedure
    // installs another.
    exit_proc_ = nullptr;
    proc();
  }
}

}  // namespace vantorel::vpc
