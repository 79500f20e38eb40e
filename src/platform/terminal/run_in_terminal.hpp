#pragma once

#include <functional>

#include "platform/terminal/window_size_request.hpp"

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vpc::term {

// Runs `program` on a virtual PC of the machine settings' profile in the
// terminal on standard input and output. The settings and the terminal are
// checked first: when either is refused, one line naming `program_name`
// goes to standard error and the answer is 1, before anything is drawn.
// Otherwise the program runs on the run-time until it ends through
// Runtime::Exit; the exit chain then runs, the terminal is given back with
// what the program left on the screen, and the answer is the program's exit
// code. A signal that ends the program (or the terminal gone) unwinds it
// the same way, its open files given back, and then ends the process with
// that signal. Where `size_at_start` is given, it is set to the size of
// the terminal the program started in (after Attach's request for a larger
// one), and left as it is when the program never started.
int RunInTerminal(const char* program_name, const std::function<void(Runtime&)>& program,
                  WindowSize* size_at_start = nullptr);

}  // namespace vantorel::vpc::term
