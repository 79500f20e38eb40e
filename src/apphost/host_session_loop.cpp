// A run's loop: one poll over the user's keys, the application's output
// and end, and the signals, until the application or the host ends.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "apphost/host_session.hpp"

namespace vantorel::apphost {
namespace {

// How long an application asked to end may take before it is killed.
constexpr int kEndGraceMs = 2'000;

}  // namespace

AppHost::Session::Session(AppHost& host, const Options& options, PtyApp app)
    : host_(host),
      caps_(host.caps_),
      renderer_(caps_),
      app_(std::move(app)),
      screen_(caps_.columns, caps_.rows, caps_.depth,
              caps_.set_foreground.empty() || caps_.set_background.empty()),
      followed_(host.terminfo_modes_),
      router_(options.hot_keys, *options.handler, options.hot_keys_active,
              [this](std::string_view bytes) { ToApp(bytes); }),
      handler_(*options.handler) {
  if (options.help_key_active) router_.SetHelpKeyActive(options.help_key_active);
  handler_.Attach(this);
}

AppHost::Session::~Session() {
  handler_.Attach(nullptr);
  GiveBack();
}

std::optional<int> AppHost::Session::HandleSignals() {
  if (input_ended_) return SIGHUP;
  for (const int sig : signals_.Take()) {
    switch (sig) {
      case SIGWINCH:
        Resize();
        break;
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        // Continued after a stop it did not see coming: the terminal may
        // have been used by others meanwhile.
        Take();
        Resize();
        break;
      default:
        return sig;
    }
  }
  return std::nullopt;
}

HostEnd AppHost::Session::EndBy(int sig) {
  // The application goes with the host: a hang-up as it would have had from
  // its own terminal, any other end as a request to terminate.
  const int status = app_.End(sig == SIGHUP ? SIGHUP : SIGTERM, kEndGraceMs);
  GiveBack();
  return HostEnd{status, sig};
}

bool AppHost::Session::Turn(std::string* keys) {
  pollfd fds[4] = {
      {input_ended_ ? -1 : kUserInput, POLLIN, 0},
      {output_ended_ ? -1 : app_.master(),
       static_cast<short>(POLLIN | (to_app_.empty() ? 0 : POLLOUT)), 0},
      {app_.ended_fd(), POLLIN, 0},
      {signals_.fd(), POLLIN, 0},
  };
  // Asleep with no deadline while nothing is due: a quiet application
  // costs nothing.
  int timeout = -1;
  const int64_t now = NowMicros();
  std::optional<int64_t> due = keys == nullptr ? router_.Deadline() : std::nullopt;
  if (draw_due_) due = due ? std::min(*due, *draw_due_) : *draw_due_;
  if (due) timeout = static_cast<int>(std::clamp<int64_t>((*due - now + 999) / 1000, 0, 60'000));
  const int n = poll(fds, 4, timeout);
  if (n < 0 && errno != EINTR) {
    end_signal_ = SIGHUP;
    return false;
  }
  if (fds[3].revents != 0 || input_ended_) {
    if (const std::optional<int> sig = HandleSignals()) {
      end_signal_ = *sig;
      return false;
    }
  }
  if (fds[0].revents != 0) {
    if (keys != nullptr) {
      ReadKeys(*keys);
    } else {
      ReadInput(NowMicros());
    }
    // A hot key's handler may have run the loop itself, up to the end.
    if (Ending()) return false;
  }
  if (keys == nullptr) router_.Tick(NowMicros());
  if (Ending()) return false;
  if (fds[1].revents != 0) ReadOutput();
  WriteToApp();
  if (fds[2].revents != 0) {
    app_ended_ = true;
    return false;
  }
  // Drawn as soon as all the output there was has been read (a key's echo
  // shows at once); while more is waiting, once the frame is due.
  if (screen_.changed()) {
    const bool streaming = fds[1].revents != 0 && output_pending_ && !output_ended_;
    if (!streaming || (draw_due_ && NowMicros() >= *draw_due_)) Draw();
  }
  return true;
}

std::string AppHost::Session::NextInput() {
  std::string keys;
  while (keys.empty() && !Ending()) {
    if (!Turn(&keys)) break;
  }
  return Ending() ? std::string() : keys;
}

HostEnd AppHost::Session::Run() {
  Take();
  Draw();
  while (!Ending() && Turn(nullptr)) {
  }
  if (!app_ended_) return EndBy(end_signal_);
  // Whatever it wrote before it ended is shown.
  while (!output_ended_) {
    pollfd out{app_.master(), POLLIN, 0};
    if (poll(&out, 1, 0) <= 0) break;
    ReadOutput();
  }
  overlay_.reset();
  if (screen_.changed()) Draw();
  const int status = app_.Reap().value_or(0);
  GiveBack();
  // What it left on its screen stays in the terminal's own, as what a
  // program leaves there does without a host in between.
  Write(renderer_.Epilogue(screen_.Cells()));
  return HostEnd{status, 0};
}

}  // namespace vantorel::apphost
