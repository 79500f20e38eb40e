#include "platform/terminal/terminal_output.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/pc/host.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr int kOutput = STDOUT_FILENO;
// Attribute bit 7 blinks at the VGA rate: 16 frames on, 16 off, at 70 Hz.
constexpr int64_t kBlinkHalfPeriodMicros = 228'571;

}  // namespace

TerminalOutput::TerminalOutput(const TerminalCaps& caps, Host& clock)
    : clock_(clock), renderer_(caps) {}

void TerminalOutput::Resize(int columns, int rows) {
  renderer_.Resize(columns, rows);
  renderer_.Invalidate();
  redraw_needed_ = true;
}

void TerminalOutput::Draw(Pc& pc) {
  Frame frame = CaptureFrame(pc);
  last_draw_ = clock_.NowMicros();
  // A waiting program wakes at every tick; most wake-ups change nothing, and
  // comparing the bytes is far cheaper than comparing what the cells look like.
  // The blink phase matters only to a frame that is drawn again at its changes.
  if (queued_.empty() && !redraw_needed_ && frame.cells == drawn_.cells &&
      frame.cursor == drawn_.cursor &&
      (!showing_blink_ || frame.blink_visible == drawn_.blink_visible) &&
      frame.columns == drawn_.columns && frame.rows == drawn_.rows) {
    return;
  }
  redraw_needed_ = false;
  showing_blink_ = renderer_.FollowsBlinkPhase(frame);
  last_blink_visible_ = frame.blink_visible;
  std::string out;
  out.swap(queued_);
  out += renderer_.Render(frame);
  Write(out);
  drawn_ = std::move(frame);
}

bool TerminalOutput::BlinkChanged() {
  return showing_blink_ && BlinkVisible() != last_blink_visible_;
}

std::optional<int64_t> TerminalOutput::NextBlinkChange(int64_t now) const {
  if (!showing_blink_) return std::nullopt;
  return (now / kBlinkHalfPeriodMicros + 1) * kBlinkHalfPeriodMicros;
}

Frame TerminalOutput::CaptureFrame(Pc& pc) {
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

bool TerminalOutput::BlinkVisible() {
  return (clock_.NowMicros() / kBlinkHalfPeriodMicros) % 2 == 0;
}

void TerminalOutput::Write(const std::string& bytes) {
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

}  // namespace vantorel::vpc::term
