#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apphost/app_host.hpp"
#include "apphost/app_screen.hpp"
#include "apphost/followed_modes.hpp"
#include "apphost/host_screen.hpp"
#include "apphost/input_router.hpp"
#include "apphost/pty_app.hpp"
#include "apphost/user_terminal.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/signal_relay.hpp"

namespace vantorel::apphost {

// One run of an application: the terminal taken, the loop, the way out.
// The user's terminal's side is in host_session_terminal.cpp, the bytes to
// and from the application in host_session_streams.cpp, the loop in
// host_session_loop.cpp.
class AppHost::Session final : public HostScreen {
 public:
  Session(AppHost& host, const Options& options, PtyApp app);
  ~Session() override;

  const vpc::term::CellScreen& AppCells() override { return screen_.Cells(); }
  vpc::term::ColourDepth depth() const override { return caps_.depth; }
  bool colourless() const override {
    return caps_.set_foreground.empty() || caps_.set_background.empty();
  }
  std::string NextInput() override;
  void RingBell() override;
  void ShowOverlay(Overlay overlay) override {
    overlay_ = std::move(overlay);
    Draw();
  }
  void CloseOverlayNow() override {
    if (overlay_) CloseOverlay();
  }

  HostEnd Run();

 private:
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

  std::string StartSequence() const;
  std::string EndSequence() const;
  void Take();
  void GiveBack();
  void Write(std::string_view bytes) {
    if (terminal_ok_) terminal_ok_ = WriteAll(kUserOutput, bytes);
  }
  void Follow(const std::vector<ModeChange>& changes);
  void Draw();
  const std::vector<bool>* ChangedRows();
  void Resize();
  void Suspend();

  void ReadOutput();
  void ReadInput(int64_t now);
  void ReadKeys(std::string& keys);
  void WriteToApp();

  std::optional<int> HandleSignals();
  HostEnd EndBy(int sig);
  // One turn of the loop: false when the host is to end (the application
  // ended, or a signal or the terminal's hang-up ends it). The keys typed
  // go to `keys` when given, else through the router.
  bool Turn(std::string* keys);
  bool Ending() const { return app_ended_ || end_signal_ != 0; }
  static int64_t NowMicros();

  AppHost& host_;
  vpc::term::TerminalCaps caps_;
  vpc::term::Renderer renderer_;
  vpc::term::SignalRelay signals_;
  PtyApp app_;
  AppScreen screen_;
  PrivateModeScanner mode_scanner_;
  FollowedModes followed_;
  InputRouter router_;
  HotKeyHandler& handler_;
  // Shown over the application's screen until the next key.
  std::optional<Overlay> overlay_;
  std::string to_app_;
  std::optional<int64_t> draw_due_;
  // The versions of the application's rows last drawn, and those changed since.
  std::vector<uint64_t> drawn_versions_;
  std::vector<bool> changed_rows_;
  bool taken_ = false;
  bool terminal_ok_ = true;
  bool input_ended_ = false;
  bool output_ended_ = false;
  // The last read of the output left more of it waiting.
  bool output_pending_ = false;
  bool app_ended_ = false;
  int end_signal_ = 0;
};

}  // namespace vantorel::apphost
