#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apphost/hot_key_handler.hpp"
#include "apphost/hot_keys.hpp"
#include "base/result.hpp"
#include "platform/terminal/signal_relay.hpp"
#include "platform/terminal/terminal_caps.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "platform/terminal/tty_modes.hpp"

namespace vantorel::apphost {

// How a hosted application's run ended: its status as a shell gives it,
// and the signal that ended the host (0 when the application ended by
// itself); the host is then to end by that signal too.
struct HostEnd {
  int status = 0;
  int signal = 0;
};

// Runs another program in a pseudo-terminal and shows its screen in the
// user's terminal, as the front-end shows the virtual PC's: the terminal in
// raw mode and its alternate screen, only what changed drawn, and the
// terminal given back on every way out. Every key goes to the program but
// the hot keys.
class AppHost {
 public:
  // Checks that standard input and output are a terminal that terminfo
  // describes; nothing is written yet.
  static base::Result<std::unique_ptr<AppHost>, std::string> Open();
  ~AppHost();

  // The hot keys of these scan codes as this terminal sends them.
  HotKeySequences HotKeys(uint8_t menu_scan, uint8_t help_scan) const;

  struct Options {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, HotKey>> hot_keys;
    HotKeyHandler* handler = nullptr;
    std::function<bool()> hot_keys_active;
    // While the hot keys are in force, whether the help key is too.
    std::function<bool()> help_key_active;
  };
  // Runs the program until it ends, or a signal or the terminal's hang-up
  // ends the host (and the program with it). Fails when it cannot be started.
  base::Result<HostEnd, std::string> Run(const Options& options);

 private:
  AppHost(vpc::term::TerminalCaps caps, vpc::term::TtyModes modes);
  class Session;

  vpc::term::TerminalCaps caps_;
  vpc::term::TtyModes modes_;
  vpc::term::TerminfoModes terminfo_modes_;
};

}  // namespace vantorel::apphost
