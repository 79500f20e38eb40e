#pragma once

#include <functional>

#include "platform/dos/dos.hpp"
#include "platform/runtime/console.hpp"
#include "platform/runtime/heap.hpp"
#include "platform/runtime/host_memory.hpp"
#include "platform/runtime/runtime_files.hpp"

namespace vantorel::vpc {

class Pc;

// Thrown by Runtime::Exit to unwind a program to main, where the exit chain runs.
struct ProgramExit {
  int code = 0;
};

// How a program run by Runtime::Run ended: its exit code, or the signal
// that ended it from outside (0 when none did).
struct ProgramEnd {
  int code = 0;
  int signal = 0;
};

// The software on the virtual PC that a program runs on: DOS with its
// interrupt 21h services, and the language run-time's heap, console,
// untyped files and exit chain. It lives as long as the PC it is built on.
class Runtime {
 public:
  explicit Runtime(Pc& pc);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Pc& pc() { return pc_; }
  Dos& dos() { return dos_; }
  Console& console() { return console_; }
  Heap& heap() { return heap_; }
  // Memory beyond the PC's, for data too large for it.
  HostMemory& host_memory() { return host_memory_; }
  RuntimeFiles& files() { return files_; }

  // The run-time's exit chain: a unit keeps the procedure it finds here and
  // installs its own, which puts the kept one back before it returns.
  using ExitProc = std::function<void()>;
  ExitProc& exit_proc() { return exit_proc_; }
  [[noreturn]] void Exit(int code);
  // Runs the exit chain until it is empty.
  void RunExitChain();
  // Runs `program` to its end, whichever way it comes (its own Exit or the
  // host's end), then the exit chain, and gives back every file it still
  // holds open: a save it had not closed is dropped, so no temporary file
  // outlives the run.
  ProgramEnd Run(const std::function<void()>& program);

 private:
  Pc& pc_;
  Dos dos_;
  Heap heap_;
  HostMemory host_memory_;
  Console console_;
  RuntimeFiles files_;
  ExitProc exit_proc_;
};

}  // namespace vantorel::vpc
