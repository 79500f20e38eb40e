// TerminalHost's signals: a resize drawn anew, a stop with the terminal
// given back until the program continues, and the end the world outside
// asks for, with the terminal given back first.
#include <signal.h>

#include "platform/pc/host.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vantorel::vpc::term {

void TerminalHost::HandleSignals(Pc& pc) {
  if (input_ended_) EndBySignal(SIGHUP);
  if (!signals_waiting_) return;
  signals_waiting_ = false;
  for (int sig : signals_.Take()) {
    switch (sig) {
      case SIGWINCH:
        UpdateSize();
        output_.Draw(pc);
        break;
      case SIGTSTP:
        Suspend(pc);
        break;
      case SIGCONT:
        // Continued after a stop the program did not see coming: the
        // terminal may have been used by others meanwhile.
        modes_.EnterRaw();
        output_.Write(StartSequence());
        UpdateSize();
        output_.Draw(pc);
        break;
      default:
        EndBySignal(sig);
    }
  }
}

void TerminalHost::Suspend(Pc& pc) {
  for (const KeyEvent& event : synthesizer_.ReleaseAll()) queued_keys_.push_back(event);
  DeliverKeys(pc);
  signals_.DisarmCrashRestore();
  output_.Write(EndSequence());
  modes_.Restore();
  SignalRelay::StopSelf();
  modes_.EnterRaw();
  output_.Write(StartSequence());
  ArmCrashRestore();
  UpdateSize();
  output_.Draw(pc);
}

void TerminalHost::EndBySignal(int sig) {
  signals_.DisarmCrashRestore();
  // After a hang-up the terminal is usually gone and the write fails
  // harmlessly; a SIGHUP sent by hand finds it still there.
  output_.Write(EndSequence() + SizeGivenBack());
  modes_.Restore();
  attached_ = false;
  output_.DropQueued();
  // The program is unwound from the machine call it is in; the process
  // ends by `sig` once what it holds has been given back.
  throw HostEnd{sig};
}

}  // namespace vantorel::vpc::term
