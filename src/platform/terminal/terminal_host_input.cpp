// TerminalHost's input: the terminal's bytes read and decoded, the answers
// to the start-up queries noted, and the keys queued for the keyboard and
// given to it while its buffer has room.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "platform/pc/pc.hpp"
#include "platform/terminal/terminal_host.hpp"

namespace vantorel::vpc::term {
namespace {

// Bytes that follow an ESC at once belong to it; a lone ESC is the Esc key.
// Terminals send a key's sequence in one write, so a short wait tells the
// two apart without a delay anyone notices.
constexpr int64_t kSequenceGapMicros = 10'000;
// A terminal writes a paste whole, so its end marker follows at once; this
// long without a byte means the marker was lost, and the paste ends.
constexpr int64_t kPasteQuietMicros = 500'000;
// A key make goes to the keyboard only while the BIOS buffer has room for
// it and for the word an Alt-and-keypad character leaves on release, so
// that a paste or a burst of typing is never lost to a full buffer.
constexpr size_t kBufferRoomNeeded = 2;
constexpr size_t kMaxQueuedKeys = 1 << 16;

}  // namespace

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
      // The terminal has gone away: as if it had hung up (HandleSignals).
      input_ended_ = true;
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
      TakeReply(*reply);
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

}  // namespace vantorel::vpc::term
