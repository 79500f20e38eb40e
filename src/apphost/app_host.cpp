#include "apphost/app_host.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "apphost/app_screen.hpp"
#include "apphost/input_router.hpp"
#include "apphost/pty_app.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_db.hpp"

namespace vantorel::apphost {
namespace {

using vpc::term::TermString;

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// While the application's output streams, its screen is drawn at most this
// long after it first changed; as soon as the output pauses otherwise.
constexpr int64_t kFrameMicros = 8'000;
// How long an application asked to end may take before it is killed.
constexpr int kEndGraceMs = 2'000;
constexpr size_t kReadChunk = 16 * 1024;
// Output taken in one turn before the keys and the screen get theirs.
constexpr size_t kReadPerTurn = 256 * 1024;

// The DEC private modes of the mouse and the focus reports: the user's
// terminal must report to the application as it asked.
constexpr int kMouseModes[] = {9, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1015, 1016};
constexpr int kCursorKeysMode = 1;  // DECCKM
constexpr int kBracketedPasteMode = 2004;

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void UpdateCapsSize(int fd, vpc::term::TerminalCaps& caps) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    caps.columns = size.ws_col;
    caps.rows = size.ws_row;
  }
}

// A DEC private mode set or reset, for the modes terminfo has no string for.
TermString PrivateMode(int mode, bool set) {
  return TermString("\x1b[?" + std::to_string(mode) + (set ? "h" : "l"));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;  // the terminal is gone: nothing more can be shown
    }
  }
  return true;
}

}  // namespace

// One run of an application: the terminal taken, the loop, the way out.
class AppHost::Session final : public HostScreen {
 public:
  Session(AppHost& host, const Options& options, PtyApp app)
      : host_(host),
        caps_(host.caps_),
        renderer_(caps_),
        app_(std::move(app)),
        screen_(caps_.columns, caps_.rows, caps_.depth,
                caps_.set_foreground.empty() || caps_.set_background.empty()),
        router_(options.hot_keys, *options.handler, options.hot_keys_active,
                [this](std::string_view bytes) { ToApp(bytes); }),
        handler_(*options.handler) {
    if (options.help_key_active) router_.SetHelpKeyActive(options.help_key_active);
    handler_.Attach(this);
  }

  ~Session() override {
    handler_.Attach(nullptr);
    GiveBack();
  }

  const vpc::term::CellScreen& AppCells() override { return screen_.Cells(); }
  vpc::term::ColourDepth depth() const override { return caps_.depth; }
  bool colourless() const override {
    return caps_.set_foreground.empty() || caps_.set_background.empty();
  }
  // Keys typed behind a hot key that opened an overlay close it.
  void ToApp(std::string_view bytes) {
    if (overlay_) {
      CloseOverlay();
    } else {
      to_app_ += bytes;
    }
  }
  void CloseOverlay() {
    overlay_.reset();
    Draw();
  }
  std::string NextInput() override;
  void RingBell() override {
    std::string out;
    host_.terminfo_modes_.bell.AppendTo(out);
    Write(out);
  }
  void ShowOverlay(Overlay overlay) override {
    overlay_ = std::move(overlay);
    Draw();
  }
  void CloseOverlayNow() override {
    if (overlay_) CloseOverlay();
  }

  HostEnd Run();

 private:
  std::string StartSequence() const;
  std::string EndSequence() const;
  void Take();
  void GiveBack();
  void Write(std::string_view bytes) {
    if (terminal_ok_) terminal_ok_ = WriteAll(kOutput, bytes);
  }
  void Follow(const std::vector<ModeChange>& changes);
  void AppendModes(std::string& out, bool on) const;
  void Draw();
  void ReadOutput();
  void ReadInput(int64_t now);
  void WriteToApp();
  void Resize();
  void Suspend();
  std::optional<int> HandleSignals();
  HostEnd EndBy(int sig);
  // One turn of the loop: false when the host is to end (the application
  // ended, or a signal or the terminal's hang-up ends it). The keys typed
  // go to `keys` when given, else through the router.
  bool Turn(std::string* keys);
  void ReadKeys(std::string& keys);
  bool Ending() const { return app_ended_ || end_signal_ != 0; }

  AppHost& host_;
  vpc::term::TerminalCaps caps_;
  vpc::term::Renderer renderer_;
  vpc::term::SignalRelay signals_;
  PtyApp app_;
  AppScreen screen_;
  PrivateModeScanner mode_scanner_;
  InputRouter router_;
  HotKeyHandler& handler_;
  // Shown over the application's screen until the next key.
  std::optional<Overlay> overlay_;
  std::string to_app_;
  std::optional<int64_t> draw_due_;
  bool taken_ = false;
  bool terminal_ok_ = true;
  bool input_ended_ = false;
  bool output_ended_ = false;
  bool app_ended_ = false;
  int end_signal_ = 0;
  // The application's modes the user's terminal follows.
  bool cursor_keys_ = false;
  bool keypad_ = false;
  bool bracketed_paste_ = false;
  std::set<int> mouse_modes_;
};

std::string AppHost::Session::StartSequence() const {
  std::string out;
  host_.terminfo_modes_.enter_alternate.AppendTo(out);
  AppendModes(out, true);
  return out;
}

std::string AppHost::Session::EndSequence() const {
  std::string out;
  AppendModes(out, false);
  caps_.exit_attributes.AppendTo(out);
  caps_.cursor_style_reset.AppendTo(out);
  caps_.cursor_normal.AppendTo(out);
  host_.terminfo_modes_.exit_alternate.AppendTo(out);
  return out;
}

// The application's modes put on the user's terminal (`on`), or taken off
// it again; the keypad is left in its normal mode either way when off.
void AppHost::Session::AppendModes(std::string& out, bool on) const {
  const vpc::term::TerminfoModes& modes = host_.terminfo_modes_;
  if (on && (cursor_keys_ || keypad_)) {
    modes.keypad_transmit.AppendTo(out);
  } else {
    modes.keypad_local.AppendTo(out);
  }
  if (bracketed_paste_) {
    const TermString& cap = on ? modes.bracketed_paste_on : modes.bracketed_paste_off;
    if (!cap.empty()) {
      cap.AppendTo(out);
    } else {
      PrivateMode(kBracketedPasteMode, on).AppendTo(out);
    }
  }
  for (const int mode : mouse_modes_) PrivateMode(mode, on).AppendTo(out);
}

void AppHost::Session::Take() {
  host_.modes_.EnterRaw();
  taken_ = true;
  const std::string start = StartSequence();
  Write(start);
  signals_.ArmCrashRestore(kOutput, host_.modes_.saved(), EndSequence());
  renderer_.Invalidate();
}

void AppHost::Session::GiveBack() {
  if (!taken_) return;
  signals_.DisarmCrashRestore();
  Write(EndSequence());
  host_.modes_.Restore();
  taken_ = false;
}

void AppHost::Session::Follow(const std::vector<ModeChange>& changes) {
  if (changes.empty()) return;
  const vpc::term::TerminfoModes& modes = host_.terminfo_modes_;
  std::string out;
  for (const ModeChange& change : changes) {
    if (change.mode == ModeChange::kKeypad || change.mode == kCursorKeysMode) {
      const bool before = cursor_keys_ || keypad_;
      (change.mode == kCursorKeysMode ? cursor_keys_ : keypad_) = change.set;
      const bool after = cursor_keys_ || keypad_;
      if (after != before) (after ? modes.keypad_transmit : modes.keypad_local).AppendTo(out);
    } else if (change.mode == kBracketedPasteMode) {
      if (change.set == bracketed_paste_) continue;
      bracketed_paste_ = change.set;
      const TermString& cap = change.set ? modes.bracketed_paste_on : modes.bracketed_paste_off;
      if (!cap.empty()) {
        cap.AppendTo(out);
      } else {
        PrivateMode(kBracketedPasteMode, change.set).AppendTo(out);
      }
    } else if (std::find(std::begin(kMouseModes), std::end(kMouseModes), change.mode) !=
               std::end(kMouseModes)) {
      const bool had = mouse_modes_.count(change.mode) != 0;
      if (had == change.set) continue;
      if (change.set) {
        mouse_modes_.insert(change.mode);
      } else {
        mouse_modes_.erase(change.mode);
      }
      PrivateMode(change.mode, change.set).AppendTo(out);
    }
  }
  Write(out);
  // A crash must take these modes off the terminal too.
  if (taken_) signals_.ArmCrashRestore(kOutput, host_.modes_.saved(), EndSequence());
}

void AppHost::Session::Draw() {
  std::string out;
  if (overlay_) {
    vpc::term::CellScreen shown = screen_.Cells();
    for (int row = 0; row < shown.rows && row < overlay_->rows; ++row) {
      for (int column = 0; column < shown.columns && column < overlay_->columns; ++column) {
        const std::optional<vpc::term::TermCell>& cell =
            overlay_->cells[static_cast<size_t>(row * overlay_->columns + column)];
        if (cell) shown.cells[static_cast<size_t>(row * shown.columns + column)] = *cell;
      }
    }
    shown.cursor.visible = false;
    out = renderer_.Render(shown);
  } else {
    out = renderer_.Render(screen_.Cells());
  }
  for (int bells = screen_.TakeBells(); bells > 0; --bells) {
    host_.terminfo_modes_.bell.AppendTo(out);
  }
  Write(out);
  draw_due_.reset();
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
  to_app_ += screen_.TakeAnswers();
  if (screen_.changed() && !draw_due_) draw_due_ = NowMicros() + kFrameMicros;
}

void AppHost::Session::ReadInput(int64_t now) {
  char buffer[4096];
  const ssize_t n = read(kInput, buffer, sizeof buffer);
  if (n > 0 && overlay_) {
    // The key that closes the overlay is the overlay's.
    CloseOverlay();
  } else if (n > 0) {
    router_.Typed(std::string_view(buffer, static_cast<size_t>(n)), now);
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

void AppHost::Session::Resize() {
  UpdateCapsSize(kOutput, caps_);
  renderer_.Resize(caps_.columns, caps_.rows);
  screen_.Resize(caps_.columns, caps_.rows);
  app_.Resize(caps_.columns, caps_.rows);
}

void AppHost::Session::Suspend() {
  GiveBack();
  vpc::term::SignalRelay::StopSelf();
  Take();
  Resize();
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
      {input_ended_ ? -1 : kInput, POLLIN, 0},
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
  if (screen_.changed()) {
    pollfd more{output_ended_ ? -1 : app_.master(), POLLIN, 0};
    const bool streaming = !output_ended_ && poll(&more, 1, 0) > 0;
    if (!streaming || (draw_due_ && NowMicros() >= *draw_due_)) Draw();
  }
  return true;
}

void AppHost::Session::ReadKeys(std::string& keys) {
  char buffer[4096];
  const ssize_t n = read(kInput, buffer, sizeof buffer);
  if (n > 0) {
    keys.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    input_ended_ = true;
  }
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

base::Result<std::unique_ptr<AppHost>, std::string> AppHost::Open() {
  if (!isatty(kInput) || !isatty(kOutput)) {
    return base::Fail(std::string("standard input and output must be a terminal"));
  }
  vpc::term::TtyModes modes;
  if (!modes.Save(kInput)) return base::Fail(std::string("the terminal's modes cannot be read"));
  base::Result<vpc::term::TerminalCaps, std::string> caps =
      vpc::term::LoadTerminfo(kOutput, std::getenv("TERM"), std::getenv("COLORTERM"));
  if (!caps) return base::Fail(std::move(caps).error());
  UpdateCapsSize(kOutput, *caps);
  return std::unique_ptr<AppHost>(new AppHost(std::move(caps).value(), modes));
}

AppHost::AppHost(vpc::term::TerminalCaps caps, vpc::term::TtyModes modes)
    : caps_(std::move(caps)), modes_(modes), terminfo_modes_(vpc::term::LoadTerminfoModes()) {}

AppHost::~AppHost() = default;

HotKeySequences AppHost::HotKeys(uint8_t menu_scan, uint8_t help_scan) const {
  // Alt-F1 to Alt-F12 are kf49 to kf60 in the descriptions that list them.
  return HotKeysFor(menu_scan, help_scan, [](int n) {
    return vpc::term::terminfo::String(("kf" + std::to_string(48 + n)).c_str());
  });
}

base::Result<HostEnd, std::string> AppHost::Run(const Options& options) {
  base::Result<PtyApp, std::string> app =
      PtyApp::Start(options.argv, modes_.saved(), caps_.columns, caps_.rows);
  if (!app) return base::Fail(std::move(app).error());
  IgnoredHotKeys ignored;
  Options with_handler = options;
  if (with_handler.handler == nullptr) with_handler.handler = &ignored;
  if (!with_handler.hot_keys_active) with_handler.hot_keys_active = [] { return true; };
  Session session(*this, with_handler, std::move(app).value());
  return session.Run();
}

}  // namespace vantorel::apphost
