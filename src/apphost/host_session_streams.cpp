// The bytes of a run: the application's output into its screen, the
// user's keys to the router (or to a hot key's handler), and what the
// application is owed written to it.
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "apphost/host_session.hpp"

namespace vantorel::apphost {
namespace {

// While the application's output streams, its screen is drawn at most this
// long after it first changed; as soon as the output pauses otherwise.
constexpr int64_t kFrameMicros = 8'000;
constexpr size_t kReadChunk = 16 * 1024;
// Output taken in one turn before the keys and the screen get theirs.
constexpr size_t kReadPerTurn = 256 * 1024;

}  // namespace

int64_t AppHost::Session::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void AppHost::Session::ReadOutput() {
  char buffer[kReadChunk];
  size_t taken = 0;
  while (taken < kReadPerTurn) {
    const ssize_t n = read(app_.master(), buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view bytes(buffer, static_cast<size_t>(n));
      taken += bytes.size();
      Follow(mode_scanner_.Scan(bytes));
      screen_.Feed(bytes);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // EIO: every descriptor of the application's terminal is closed.
    output_ended_ = true;
    break;
  }
  // Stopped by its share of the turn, not by having read all there was.
  output_pending_ = taken >= kReadPerTurn;
  to_app_ += screen_.TakeAnswers();
  if (screen_.changed() && !draw_due_) draw_due_ = NowMicros() + kFrameMicros;
}

void AppHost::Session::ReadInput(int64_t now) {
  char buffer[4096];
  const ssize_t n = read(kUserInput, buffer, sizeof buffer);
  if (n > 0 && overlay_) {
    // The key that closes the overlay is the overlay's.
    CloseOverlay();
  } else if (n > 0) {
    router_.Typed(std::string_view(buffer, static_cast<size_t>(n)), now);
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    input_ended_ = true;
  }
}

void AppHost::Session::ReadKeys(std::string& keys) {
  char buffer[4096];
  const ssize_t n = read(kUserInput, buffer, sizeof buffer);
  if (n > 0) {
    keys.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    input_ended_ = true;
  }
}

void AppHost::Session::WriteToApp() {
  while (!to_app_.empty()) {
    const ssize_t n = write(app_.master(), to_app_.data(), to_app_.size());
    if (n > 0) {
      to_app_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Full (the application does not read): the rest waits for room. Gone
      // (it has ended): the rest is dropped with it.
      if (n < 0 && errno != EAGAIN) to_app_.clear();
      return;
    }
  }
}

}  // namespace vantorel::apphost
