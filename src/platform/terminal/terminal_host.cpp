#include "platform/terminal/terminal_host.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/pc/pc.hpp"

namespace vantorel::vpc::term {
namespace {

// How often a busy program, one that does not wait, has its screen drawn
// and its keys read.
constexpr int64_t kFrameMicros = 16'667;
constexpr int64_t kInputCheckMicros = 1'000;
// How long work put off for a frame waits after the frame is written.
constexpr int64_t kPutOffWorkMicros = 1'000;
// A terminal that has not answered its attribute request by then never will;
// only a program that ends sooner waits for it (AwaitReplies).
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
// How long a terminal asked for a larger window has to follow. A local
// window follows within a frame or two; a remote one needs the request and
// the new size to cross the link. A terminal that ignores the request costs
// this once, before the program starts.
constexpr int64_t kResizeWaitMicros = 500'000;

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
  const char* term = std::getenv("TERM");
  std::unique_ptr<TerminalHost> host(new TerminalHost(std::move(caps).value(), modes));
  host->may_request_size_ = MayRequestWindowSize(
      term != nullptr ? term : "", [](const char* name) { return std::getenv(name); });
  return host;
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
  output_.Write(EndSequence() + SizeGivenBack());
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
  // Armed before the terminal is changed, so that no fatal signal finds it
  // changed with nothing armed; taking off a mode not yet set changes nothing.
  ArmCrashRestore();
  // Where the cursor stands in the shell's screen is asked before the
  // alternate screen hides it; the answer comes before those to the other
  // queries.
  if (!terminfo_modes_.request_attributes.empty() && !terminfo_modes_.request_cursor.empty()) {
    decoder_.ExpectCursorReport();
    output_.Write(terminfo_modes_.request_cursor.Bytes());
  }
  output_.Write(StartSequence());
  SendQueries();
  GrowToScreen(pc);
  size_at_start_ = {caps_.columns, caps_.rows};
  pc.video().LimitVisibleSize(static_cast<uint8_t>(std::min(caps_.columns, 255)),
                              static_cast<uint8_t>(std::min(caps_.rows, 255)));
  pc.speaker().SetListener([this](const Tone&) { output_.Queue(terminfo_modes_.bell.Bytes()); });
}

void TerminalHost::SendQueries() {
  // Only a terminal that says how to ask for its attributes is asked
  // anything: their answer marks the end of the answers to the others.
  // Nothing waits for them: the program starts at once, and the answers are
  // taken as the input brings them (TakeReply). Until they come the
  // terminal is used as one that has neither the kitty protocol nor
  // synchronized output, and the cursor stood at the start of a line.
  if (terminfo_modes_.request_attributes.empty()) return;
  std::string queries(kKittyQuery);
  queries += kSyncQuery;
  terminfo_modes_.request_attributes.AppendTo(queries);
  output_.Write(queries);
  querying_ = true;
  query_deadline_ = NowMicros() + kQueryTimeoutMicros;
}

void TerminalHost::TakeReply(const TerminalReply& reply) {
  // Answers after the attributes' are to nobody's question.
  if (!querying_) return;
  switch (reply.kind) {
    case TerminalReply::Kind::kKittyKeyboard:
      if (!kitty_keyboard_) StartKittyKeyboard();
      break;
    case TerminalReply::Kind::kSyncOutputMode:
      if ((reply.value == 1 || reply.value == 2) && caps_.begin_sync.empty()) {
        caps_.begin_sync = TermString(std::string(kSyncBegin));
        caps_.end_sync = TermString(std::string(kSyncEnd));
        output_.SetCaps(caps_);
      }
      break;
    case TerminalReply::Kind::kDeviceAttributes:
      querying_ = false;
      break;
    case TerminalReply::Kind::kCursorPosition:
      start_column_ = reply.value;
      break;
  }
}

void TerminalHost::StartKittyKeyboard() {
  kitty_keyboard_ = true;
  // The keys down until now were reported without their releases: they are
  // let go here, and the protocol reports the presses and releases from now on.
  for (const KeyEvent& event : synthesizer_.ReleaseAll()) queued_keys_.push_back(event);
  synthesizer_.SetReleasesReported(true);
  // The restore a fatal signal writes takes the protocol off before it is
  // put on: a signal just after the push still finds the pop armed, and a
  // pop with nothing pushed changes nothing.
  ArmCrashRestore();
  output_.Write(std::string(kKittyPush));
}

void TerminalHost::AwaitReplies() {
  // A program that ends at once may end before the terminal has answered.
  // The answers are waited for, as long as a terminal that answers at all
  // may take from the queries on, so that they reach this program and not
  // the shell, and the lines left behind know where the cursor stood.
  for (int64_t now = NowMicros(); querying_ && !input_ended_ && now < query_deadline_;
       now = NowMicros()) {
    ReadInput(static_cast<int>(query_deadline_ - now));
  }
}

void TerminalHost::Finish(Pc& pc) {
  if (!attached_) return;
  AwaitReplies();
  output_.Draw(pc);  // the last screen is now drawn
  signals_.DisarmCrashRestore();
  output_.Write(EndSequence());
  // The lines left behind start a line of their own, even where the shell
  // left the cursor in the middle of one, or a key typed before the program
  // took the terminal was echoed there.
  std::string epilogue = output_.Epilogue();
  if (!epilogue.empty() && start_column_ > 1) epilogue.insert(0, "\r\n");
  output_.Write(epilogue);
  // Given back after the lines left behind, which were drawn for the
  // program's size.
  output_.Write(SizeGivenBack());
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
  // The program is waiting: show what it has done. What was put off for
  // the frame waits a moment more, so that the frame is on its way to the
  // terminal (the kernel passes it on from this processor) before this
  // process wakes another; input in that moment comes first, and a sleep
  // shorter than the moment does the work at once.
  output_.Draw(pc);
  constexpr int64_t kNothingPutOff = -1;
  int64_t put_off_until = kNothingPutOff;
  if (pc.WorkBeforeSleep()) {
    put_off_until = NowMicros() + kPutOffWorkMicros;
    if (put_off_until >= deadline_micros) {
      pc.RunBeforeSleep();
      put_off_until = kNothingPutOff;
    }
  }
  for (;;) {
    if (DeliverKeys(pc)) return;
    const int64_t now = NowMicros();
    if (put_off_until != kNothingPutOff && now >= put_off_until) {
      put_off_until = kNothingPutOff;
      pc.RunBeforeSleep();
    }
    if (now >= deadline_micros) return;
    int64_t wake = deadline_micros;
    if (put_off_until != kNothingPutOff) wake = std::min(wake, put_off_until);
    if (flush_deadline_) wake = std::min(wake, *flush_deadline_);
    if (paste_deadline_) wake = std::min(wake, *paste_deadline_);
    if (auto release = synthesizer_.NextDeadline()) wake = std::min(wake, *release);
    if (auto blink = output_.NextBlinkChange(now)) wake = std::min(wake, *blink);
    // A sleep until input waits as long as one poll can (about 35 minutes)
    // and then looks again.
    ReadInput(
        static_cast<int>(std::clamp<int64_t>(wake - now, 0, std::numeric_limits<int>::max())));
    HandleSignals(pc);
    if (output_.BlinkChanged()) output_.Draw(pc);
  }
}

void TerminalHost::ArmCrashRestore() {
  signals_.ArmCrashRestore(kOutput, modes_.saved(), EndSequence() + SizeGivenBack());
}

std::string TerminalHost::SizeGivenBack() const {
  if (!size_before_) return {};
  return WindowSizeRequest(size_before_->columns, size_before_->rows);
}

void TerminalHost::GrowToScreen(Pc& pc) {
  // Never smaller than it is: a wider or taller window than the machine's
  // screen costs nothing, and the user chose it.
  const WindowSize before{caps_.columns, caps_.rows};
  const WindowSize wanted{std::max<int>(before.columns, pc.profile().columns),
                          std::max<int>(before.rows, pc.profile().rows)};
  if (!may_request_size_ || (wanted.columns == before.columns && wanted.rows == before.rows)) {
    return;
  }
  output_.Write(WindowSizeRequest(wanted.columns, wanted.rows));
  // The new size comes with SIGWINCH; keys and the answers to the queries
  // that come meanwhile are taken as always.
  for (int64_t now = NowMicros(), deadline = now + kResizeWaitMicros;
       !input_ended_ && now < deadline &&
       (caps_.columns < wanted.columns || caps_.rows < wanted.rows);
       now = NowMicros()) {
    ReadInput(static_cast<int>(deadline - now));
    HandleSignals(pc);
  }
  // Whatever size the window took, grown fully or only as far as the
  // screen it is on allows, is ours to undo.
  if (caps_.columns == before.columns && caps_.rows == before.rows) return;
  size_before_ = before;
  size_we_set_ = {caps_.columns, caps_.rows};
  ArmCrashRestore();
}

void TerminalHost::UpdateSize() {
  UpdateCapsSize(kOutput, caps_);
  output_.Resize(caps_.columns, caps_.rows);
  // A size the user chose after ours is theirs to keep.
  if (size_before_ && (caps_.columns != size_we_set_.columns || caps_.rows != size_we_set_.rows)) {
    size_before_.reset();
    ArmCrashRestore();
  }
}

}  // namespace vantorel::vpc::term
