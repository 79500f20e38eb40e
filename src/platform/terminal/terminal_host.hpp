#pragma once

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/real_clock.hpp"
#include "platform/terminal/input_decoder.hpp"
#include "platform/terminal/key_synthesizer.hpp"
#include "platform/terminal/signal_relay.hpp"
#include "platform/terminal/terminal_caps.hpp"
#include "platform/terminal/terminal_output.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "platform/terminal/tty_modes.hpp"
#include "platform/terminal/window_size_request.hpp"

namespace vantorel::vpc::term {

// The host of a machine that runs in a real terminal: the real clock, the
// terminal's keys as PC key events, and video memory drawn on the terminal
// whenever the program waits (and at least every frame time while it works).
class TerminalHost : public RealClock {
 public:
  // Checks that standard input and output are a terminal that terminfo
  // describes and that can place the cursor, or says why the terminal cannot
  // be used. Nothing is written yet.
  static base::Result<std::unique_ptr<TerminalHost>, std::string> Open();

  ~TerminalHost() override;

  // Takes over the terminal for `pc`: raw mode, the alternate screen,
  // the keyboard modes, a terminal smaller than the machine's screen asked
  // to grow to it (where it may be, waiting a moment for it to follow), and
  // the BIOS told the size the terminal can show.
  void Attach(Pc& pc);
  // Draws the last frame and gives the terminal back as it was, with what
  // the program left on the screen written into the terminal's own screen,
  // and the size it had where Attach changed it.
  void Finish(Pc& pc);
  // The size the program was given at Attach.
  WindowSize SizeAtStart() const { return size_at_start_; }

  // Where the terminal reports no releases: how long a key waits for its
  // first repeat before it counts as let go.
  void SetFirstRepeatWait(int64_t micros) { synthesizer_.SetFirstRepeatWait(micros); }

  void Poll(Pc& pc) override;
  void Sleep(Pc& pc, int64_t deadline_micros) override;

 private:
  static constexpr int kInput = STDIN_FILENO;
  static constexpr int kOutput = STDOUT_FILENO;

  TerminalHost(TerminalCaps caps, TtyModes modes);

  std::string StartSequence() const;
  std::string EndSequence() const;
  // What a fatal signal writes: the end, and the size given back.
  void ArmCrashRestore();
  // The request for the size the terminal had before Attach grew it; empty
  // where it did not, or the user has chosen another size since.
  std::string SizeGivenBack() const;
  void GrowToScreen(Pc& pc);
  // The start-up queries, and their answers whenever they come.
  void SendQueries();
  void TakeReply(const TerminalReply& reply);
  void StartKittyKeyboard();
  void AwaitReplies();
  void UpdateSize();

  // The input (terminal_host_input.cpp).
  void ReadInput(int timeout_micros);
  void HandleEvents(const std::vector<InputEvent>& events);
  // Gives queued key events to the keyboard while its buffer has room.
  bool DeliverKeys(Pc& pc);

  // The signals (terminal_host_signals.cpp).
  void HandleSignals(Pc& pc);
  void Suspend(Pc& pc);
  void EndBySignal(int sig);

  TerminalCaps caps_;
  TtyModes modes_;
  TerminfoModes terminfo_modes_;
  TerminalOutput output_;
  InputDecoder decoder_;
  KeySynthesizer synthesizer_;
  SignalRelay signals_;
  std::deque<KeyEvent> queued_keys_;
  std::optional<int64_t> flush_deadline_;  // when held-back input counts as complete
  std::optional<int64_t> paste_deadline_;  // when an open paste counts as ended
  int64_t last_input_check_ = -1;
  bool signals_waiting_ = false;
  bool kitty_keyboard_ = false;
  // The start-up queries are out and the attributes' answer, their last, has not come.
  bool querying_ = false;
  int64_t query_deadline_ = 0;  // when an answer that has not come counts as never coming
  // The terminal has gone away (read at its end); the next look at the
  // signals ends the program as a hang-up would.
  bool input_ended_ = false;
  // Where the terminal's cursor stood in the shell's screen at start.
  int start_column_ = 1;
  int64_t now_for_keys_ = 0;
  bool attached_ = false;
  // TERM and the environment allow a request for another window size.
  bool may_request_size_ = false;
  WindowSize size_at_start_;
  // The size the terminal had before our request changed it, and the size
  // it changed to; unset where the size is not ours to give back.
  std::optional<WindowSize> size_before_;
  WindowSize size_we_set_;
};

}  // namespace vantorel::vpc::term
