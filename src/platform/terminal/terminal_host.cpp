#include "platform/terminal/terminal_host.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <variant>

#include "platform/pc/host.hpp"
#include "platform/pc/pc.hpp"

namespace vpc::term {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Bytes that follow an ESC at once belong to it; a lone ESC is the Esc key.
// Terminals send a key's sequence in one write, so a short wait tells the
// two apart without a delay anyone notices.
constexpr int64_t kSequenceGapMicros = 10'000;
// A terminal writes a paste whole, so its end marker follows at once; this
// long without a byte means the marker was lost, and the paste ends.
constexpr int64_t kPasteQuietMicros = 500'000;
// How often a busy program, one that does not wait, has its screen drawn
// and its keys read.
constexpr int64_t kFrameMicros = 16'667;
constexpr int64_t kInputCheckMicros = 1'000;
// Attribute bit 7 blinks at the VGA rate: 16 frames on, 16 off, at 70 Hz.
constexpr int64_t kBlinkHalfPeriodMicros = 228'571;
// A terminal that has not answered its attribute request by then never will.
constexpr int64_t kQueryTimeoutMicros = 500'000;
// A key make goes to the keyboard only while the BIOS buffer has room for
// it and for the word an Alt-and-keypad character leaves on release, so
// that a paste or a burst of typing is never lost to a full buffer.
constexpr size_t kBufferRoomNeeded = 2;
constexpr size_t kMaxQueuedKeys = 1 << 16;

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

void UpdateCapsSize(TerminalCaps& caps) {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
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
  UpdateCapsSize(*caps);
  return std::unique_ptr<TerminalHost>(new TerminalHost(std::move(caps).value(), modes));
}

TerminalHost::TerminalHost(TerminalCaps caps, TtyModes modes)
    : caps_(std::move(caps)),
      modes_(modes),
      terminfo_modes_(LoadTerminfoModes()),
      renderer_(caps_),
      decoder_(TerminfoKeySequences()) {}

TerminalHost::~TerminalHost() {
  if (!attached_) return;
  signals_.DisarmCrashRestore();
  Write(EndSequence());
  modes_.Restore();
}

std::string TerminalHost::StartSequence() const {
  std::string out = terminfo_modes_.enter_alternate;
  out += terminfo_modes_.keypad_transmit;
  out += terminfo_modes_.bracketed_paste_on;
  if (kitty_keyboard_) out += kKittyPush;
  return out;
}

std::string TerminalHost::EndSequence() const {
  std::string out;
  if (kitty_keyboard_) out += kKittyPop;
  out += terminfo_modes_.bracketed_paste_off;
  out += terminfo_modes_.keypad_local;
  out += caps_.exit_attributes;
  out += caps_.cursor_style_reset;
  out += caps_.cursor_normal;
  out += terminfo_modes_.exit_alternate;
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
    Write(terminfo_modes_.request_cursor);
  }
  Write(StartSequence());
  QueryTerminal();
  if (kitty_keyboard_) {
    Write(std::string(kKittyPush));
    synthesizer_.SetReleasesReported(true);
  }
  renderer_ = Renderer(caps_);
  signals_.ArmCrashRestore(kOutput, modes_.saved(), EndSequence());
  pc.video().LimitVisibleSize(static_cast<uint8_t>(std::min(caps_.columns, 255)),
                              static_cast<uint8_t>(std::min(caps_.rows, 255)));
  pc.speaker().SetListener([this](const Tone&) { pending_output_ += terminfo_modes_.bell; });
}

void TerminalHost::QueryTerminal() {
  // Only a terminal that says how to ask for its attributes is asked
  // anything: their answer marks the end of the answers to the others.
  if (terminfo_modes_.request_attributes.empty()) return;
  std::string queries(kKittyQuery);
  queries += kSyncQuery;
  queries += terminfo_modes_.request_attributes;
  Write(queries);
  querying_ = true;
  const int64_t deadline = NowMicros() + kQueryTimeoutMicros;
  for (int64_t now = NowMicros(); !attributes_reply_ && now < deadline; now = NowMicros()) {
    ReadInput(static_cast<int>(deadline - now));
  }
  querying_ = false;
  kitty_keyboard_ = kitty_reply_;
  if (sync_reply_ && caps_.begin_sync.empty()) {
    caps_.begin_sync = kSyncBegin;
    caps_.end_sync = kSyncEnd;
  }
}

void TerminalHost::Finish(Pc& pc) {
  if (!attached_) return;
  Draw(pc);  // drawn_ is now the last screen
  signals_.DisarmCrashRestore();
  Write(EndSequence());
  // The lines left behind start a line of their own, even where the shell
  // left the cursor in the middle of one, or a key typed before the program
  // took the terminal was echoed there.
  std::string epilogue = renderer_.Epilogue(drawn_);
  if (!epilogue.empty() && start_column_ > 1) epilogue.insert(0, "\r\n");
  Write(epilogue);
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
  if (now - last_draw_ >= kFrameMicros) Draw(pc);
}

void TerminalHost::Sleep(Pc& pc, int64_t deadline_micros) {
  if (!attached_) {
    RealClock::Sleep(pc, deadline_micros);
    return;
  }
  // The program is waiting: show what it has done.
  Draw(pc);
  for (;;) {
    if (DeliverKeys(pc)) return;
    const int64_t now = NowMicros();
    if (now >= deadline_micros) return;
    int64_t wake = deadline_micros;
    if (flush_deadline_) wake = std::min(wake, *flush_deadline_);
    if (paste_deadline_) wake = std::min(wake, *paste_deadline_);
    if (auto release = synthesizer_.NextDeadline()) wake = std::min(wake, *release);
    if (showing_blink_) {
      wake = std::min(wake, (now / kBlinkHalfPeriodMicros + 1) * kBlinkHalfPeriodMicros);
    }
    ReadInput(static_cast<int>(std::max<int64_t>(0, wake - now)));
    HandleSignals(pc);
    if (showing_blink_ && BlinkVisible() != last_blink_visible_) Draw(pc);
  }
}

void TerminalHost::ReadInput(int timeout_micros) {
  pollfd fds[2] = {{kInput, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
  const timespec timeout{timeout_micros / 1'000'000, (timeout_micros % 1'000'000) * 1000L};
  const int ready = ppoll(fds, 2, &timeout, nullptr);
  now_for_keys_ = NowMicros();
  // The terminal has just been looked at: the program's next polls need not
  // look again at once, so a key's frame is drawn without another call.
  last_input_check_ = now_for_keys_;
  // The relay's pipe is read only when it has something: a read that finds
  // it empty would cost a call for every key.
  signals_waiting_ = signals_waiting_ || (ready > 0 && (fds[1].revents & POLLIN));
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[4096];
    const ssize_t n = read(kInput, buffer, sizeof buffer);
    if (n > 0) {
      HandleEvents(decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n))));
      flush_deadline_.reset();
      if (decoder_.HasPending()) flush_deadline_ = now_for_keys_ + kSequenceGapMicros;
      paste_deadline_.reset();
      if (decoder_.InPaste()) paste_deadline_ = now_for_keys_ + kPasteQuietMicros;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has gone away: as if it had hung up.
      EndBySignal(SIGHUP);
    }
  }
  if (flush_deadline_ && now_for_keys_ >= *flush_deadline_) {
    flush_deadline_.reset();
    HandleEvents(decoder_.Flush());
  }
  if (paste_deadline_ && now_for_keys_ >= *paste_deadline_) {
    paste_deadline_.reset();
    flush_deadline_.reset();
    HandleEvents(decoder_.PasteQuiet());
  }
  for (const KeyEvent& event : synthesizer_.Expire(now_for_keys_)) queued_keys_.push_back(event);
}

void TerminalHost::HandleEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (const auto* reply = std::get_if<TerminalReply>(&event)) {
      if (!querying_) continue;
      switch (reply->kind) {
        case TerminalReply::Kind::kKittyKeyboard:
          kitty_reply_ = true;
          break;
        case TerminalReply::Kind::kSyncOutputMode:
          sync_reply_ = reply->value == 1 || reply->value == 2;
          break;
        case TerminalReply::Kind::kDeviceAttributes:
          attributes_reply_ = true;
          break;
        case TerminalReply::Kind::kCursorPosition:
          start_column_ = reply->value;
          break;
      }
      continue;
    }
    const TerminalKey& key = std::get<TerminalKey>(event);
    // With the kitty protocol Ctrl-Z reaches the program as a key and not
    // the terminal driver, which would have suspended it.
    if (kitty_keyboard_ && key.stroke && key.stroke->scan == 0x2C && key.stroke->ctrl &&
        !key.stroke->alt && key.action == TerminalKey::Action::kPress && !key.pasted) {
      raise(SIGTSTP);
      continue;
    }
    for (const KeyEvent& out : synthesizer_.Apply(key, now_for_keys_)) {
      if (queued_keys_.size() < kMaxQueuedKeys || out.release) queued_keys_.push_back(out);
    }
  }
}

void TerminalHost::HandleSignals(Pc& pc) {
  if (!signals_waiting_) return;
  signals_waiting_ = false;
  for (int sig : signals_.Take()) {
    switch (sig) {
      case SIGWINCH:
        UpdateSize();
        Draw(pc);
        break;
      case SIGTSTP:
        Suspend(pc);
        break;
      case SIGCONT:
        // Continued after a stop the program did not see coming: the
        // terminal may have been used by others meanwhile.
        modes_.EnterRaw();
        Write(StartSequence());
        UpdateSize();
        Draw(pc);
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
  Write(EndSequence());
  modes_.Restore();
  SignalRelay::StopSelf();
  modes_.EnterRaw();
  Write(StartSequence());
  signals_.ArmCrashRestore(kOutput, modes_.saved(), EndSequence());
  UpdateSize();
  Draw(pc);
}

void TerminalHost::EndBySignal(int sig) {
  signals_.DisarmCrashRestore();
  // After a hang-up the terminal is usually gone and the write fails
  // harmlessly; a SIGHUP sent by hand finds it still there.
  Write(EndSequence());
  modes_.Restore();
  attached_ = false;
  pending_output_.clear();
  // The program is unwound from the machine call it is in; the process
  // ends by `sig` once what it holds has been given back.
  throw HostEnd{sig};
}

bool TerminalHost::DeliverKeys(Pc& pc) {
  bool delivered = false;
  while (!queued_keys_.empty()) {
    const KeyEvent event = queued_keys_.front();
    if (!event.release &&
        pc.keyboard().BufferedWords().size() + kBufferRoomNeeded > Keyboard::kBufferKeys) {
      break;
    }
    queued_keys_.pop_front();
    pc.keyboard().Deliver(event);
    delivered = true;
  }
  return delivered;
}

void TerminalHost::Draw(Pc& pc) {
  Frame frame = CaptureFrame(pc);
  last_draw_ = NowMicros();
  // A waiting program wakes at every tick; most wake-ups change nothing, and
  // comparing the bytes is far cheaper than comparing what the cells look like.
  if (pending_output_.empty() && !redraw_needed_ && frame.cells == drawn_.cells &&
      frame.cursor == drawn_.cursor && frame.blink_visible == drawn_.blink_visible &&
      frame.columns == drawn_.columns && frame.rows == drawn_.rows) {
    return;
  }
  redraw_needed_ = false;
  showing_blink_ = Renderer::HasBlinkingCells(frame);
  last_blink_visible_ = frame.blink_visible;
  std::string out;
  out.swap(pending_output_);
  out += renderer_.Render(frame);
  Write(out);
  drawn_ = std::move(frame);
}

Frame TerminalHost::CaptureFrame(Pc& pc) {
  Frame frame;
  VideoBios& video = pc.video();
  frame.columns = video.Columns();
  frame.rows = video.Rows();
  const auto cells =
      pc.memory().Raw(video.ScreenLinear(), static_cast<uint32_t>(frame.columns * frame.rows * 2));
  frame.cells.assign(cells.begin(), cells.end());
  frame.cursor = video.Cursor();
  frame.blink_enabled = video.BlinkEnabled();
  frame.blink_visible = BlinkVisible();
  frame.monochrome = pc.profile().Monochrome();
  return frame;
}

bool TerminalHost::BlinkVisible() {
  return (NowMicros() / kBlinkHalfPeriodMicros) % 2 == 0;
}

void TerminalHost::UpdateSize() {
  UpdateCapsSize(caps_);
  renderer_.Resize(caps_.columns, caps_.rows);
  renderer_.Invalidate();
  redraw_needed_ = true;
}

void TerminalHost::Write(const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(kOutput, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{kOutput, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more can be shown
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace vpc::term
