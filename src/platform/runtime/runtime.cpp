#include "platform/runtime/runtime.hpp"

#include "platform/pc/memory_map.hpp"
#include "platform/pc/pc.hpp"

namespace vpc {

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

void Runtime::RunExitChain() {
  while (exit_proc_) {
    ExitProc proc = std::move(exit_proc_);
    exit_proc_ = nullptr;
    proc();
  }
}

}  // namespace vpc
