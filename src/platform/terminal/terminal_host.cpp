#include "platform/terminal/terminal_host.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/pc/pc.hpp"

namespace vantorel::vpc::term {
namespace {

// How often a busy program, one that does not wait, has its screen drawn
// and its keys read.
constexpr int64_t kFrameMicros = 16'667;
constexpr int64_t kInputCheckMicros = 1'000;
// A terminal that has not answered its attribute request by then never will.
constexpr int64_t kQueryTimeoutMicros = 500'000;
// Modes of the kitty keyboard protocol: disambiguated keys, press, repeat
// and release events, every key as an escape code, with its text. No
// terminfo capability describes the protocol, so its sequences are its own.
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";
// Synchronized output (DEC private mode 2026): asked for with DECRQM where
// the description has no Sync capability.
constexpr std::string_view kSyncQuery = "\x1b[?2026$p";
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";

// The size of the terminal on `fd`, where it tells it.
void UpdateCapsSize(int fd, TerminalCaps& caps) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    caps.columns = size.ws_col;
    caps.rows = size.ws_row;
  }
}

}  // namespace

base::Result<std::unique_ptr<TerminalHost>, std::string> TerminalHost::Open() {
  if (!isatty(kInput) || !isatty(kOutput)) {
    return base::Fail("standard input and output must be a terminal");
  }
  TtyModes modes;
  if (!modes.Save(kInput)) return base::Fail("the terminal's modes cannot be read");
  base::Result<TerminalCaps, std::string> caps =
      LoadTerminfo(kOutput, std::getenv("TERM"), std::getenv("COLORTERM"));
  if (!caps) return base::Fail(std::move(caps).error());
  UpdateCapsSize(kOutput, *caps);
  return std::unique_ptr<TerminalHost>(new TerminalHost(std::move(caps).value(), modes));
}

TerminalHost::TerminalHost(TerminalCaps caps, TtyModes modes)
    : caps_(std::move(caps)),
      modes_(modes),
      terminfo_modes_(LoadTerminfoModes()),
      output_(caps_, *this),
      decoder_(TerminfoKeySequences()) {}

TerminalHost::~TerminalHost() {
  if (!attached_) return;
  signals_.DisarmCrashRestore();
  output_.Write(EndSequence());
  modes_.Restore();
}

std::string TerminalHost::StartSequence() const {
  std::string out;
  terminfo_modes_.enter_alternate.AppendTo(out);
  terminfo_modes_.keypad_transmit.AppendTo(out);
  terminfo_modes_.bracketed_paste_on.AppendTo(out);
  if (kitty_keyboard_) out += kKittyPush;
  return out;
}

std::string TerminalHost::EndSequence() const {
  std::string out;
  if (kitty_keyboard_) out += kKittyPop;
  terminfo_modes_.bracketed_paste_off.AppendTo(out);
  terminfo_modes_.keypad_local.AppendTo(out);
  caps_.exit_attributes.AppendTo(out);
  caps_.cursor_style_reset.AppendTo(out);
  caps_.cursor_normal.AppendTo(out);
  terminfo_modes_.exit_alternate.AppendTo(out);
  return out;
}

void TerminalHost::Attach(Pc& pc) {
  modes_.EnterRaw();
  attached_ = true;
  // Where the cursor stands in the shell's screen is asked before the
  // alternate screen hides it; the answer comes before those to the other
  // queries, which are waited for.
  if (!terminfo_modes_.request_attributes.empty() && !terminfo_modes_.request_cursor.empty()) {
    decoder_.ExpectCursorReport();
    output_.Write(terminfo_modes_.request_cursor.Bytes());
  }
  output_.Write(StartSequence());
  QueryTerminal();
  if (kitty_keyboard_) {
    output_.Write(std::string(kKittyPush));
    synthesizer_.SetReleasesReported(true);
  }
  output_.SetCaps(caps_);
  signals_.ArmCrashRestore(kOutput, modes_.saved(), EndSequence());
  pc.video().LimitVisibleSize(static_cast<uint8_t>(std::min(caps_.columns, 255)),
                              static_cast<uint8_t>(std::min(caps_.rows, 255)));
  pc.speaker().SetListener([this](const Tone&) { output_.Queue(terminfo_modes_.bell.Bytes()); });
}

void TerminalHost::QueryTerminal() {
  // Only a terminal that says how to ask for its attributes is asked
  // anything: their answer marks the end of the answers to the others.
  if (terminfo_modes_.request_attributes.empty()) return;
  std::string queries(kKittyQuery);
  queries += kSyncQuery;
  terminfo_modes_.request_attributes.AppendTo(queries);
  output_.Write(queries);
  querying_ = true;
  const int64_t deadline = NowMicros() + kQueryTimeoutMicros;
  for (int64_t now = NowMicros(); !attributes_reply_ && now < deadline; now = NowMicros()) {
    ReadInput(static_cast<int>(deadline - now));
  }
  querying_ = false;
  kitty_keyboard_ = kitty_reply_;
  if (sync_reply_ && caps_.begin_sync.empty()) {
    caps_.begin_sync = TermString(std::string(kSyncBegin));
    caps_.end_sync = TermString(std::string(kSyncEnd));
  }
}

void TerminalHost::Finish(Pc& pc) {
  if (!attached_) return;
  output_.Draw(pc);  // the last screen is now drawn
  signals_.DisarmCrashRestore();
  output_.Write(EndSequence());
  // The lines left behind start a line of their own, even where the shell
  // left the cursor in the middle of one, or a key typed before the program
  // took the terminal was echoed there.
  std::string epilogue = output_.Epilogue();
  if (!epilogue.empty() && start_column_ > 1) epilogue.insert(0, "\r\n");
  output_.Write(epilogue);
  modes_.Restore();
  attached_ = false;
  pc.speaker().SetListener(nullptr);
}

void TerminalHost::Poll(Pc& pc) {
  if (!attached_) return;
  const int64_t now = NowMicros();
  if (now - last_input_check_ >= kInputCheckMicros) {
    last_input_check_ = now;
    ReadInput(0);
    HandleSignals(pc);
  }
  DeliverKeys(pc);
  if (now - output_.last_draw() >= kFrameMicros) output_.Draw(pc);
}

void TerminalHost::Sleep(Pc& pc, int64_t deadline_micros) {
  if (!attached_) {
    RealClock::Sleep(pc, deadline_micros);
    return;
  }
  // The program is waiting: show what it has done.
  output_.Draw(pc);
  for (;;) {
    if (DeliverKeys(pc)) return;
    const int64_t now = NowMicros();
    if (now >= deadline_micros) return;
    int64_t wake = deadline_micros;
    if (flush_deadline_) wake = std::min(wake, *flush_deadline_);
    if (paste_deadline_) wake = std::min(wake, *paste_deadline_);
    if (auto release = synthesizer_.NextDeadline()) wake = std::min(wake, *release);
    if (auto blink = output_.NextBlinkChange(now)) wake = std::min(wake, *blink);
    ReadInput(static_cast<int>(std::max<int64_t>(0, wake - now)));
    HandleSignals(pc);
    if (output_.BlinkChanged()) output_.Draw(pc);
  }
}

void TerminalHost::UpdateSize() {
  UpdateCapsSize(kOutput, caps_);
  output_.Resize(caps_.columns, caps_.rows);
}

}  // namespace vantorel::vpc::term
