/*
 * Runs a program on a pseudo-terminal of its own, inside the terminal the user is sitting at. Open
 * checks that terminal and reads its modes, capabilities and size before an AppHost exists, so Run
 * can count on all of them. Run starts the program with those values and passes it to a Session,
 * whose result becomes its own.
 */
#include "apphost/app_host.hpp"

#include <unistd.h>

#include <cstdlib>

#include "apphost/host_session.hpp"
#include "apphost/pty_app.hpp"
#include "apphost/user_terminal.hpp"
#include "platform/terminal/terminfo_db.hpp"

namespace vantorel::apphost {

base::Result<std::unique_ptr<AppHost>, std::string> AppHost::Open() {
  if (!isatty(kUserInput) || !isatty(kUserOutput)) {
    return base::Fail(std::string("standard input and output must be a terminal"));
  }
  // Run gives these modes to the program it starts, so a failed read ends Open here.
  vpc::term::TtyModes modes;
  if (!modes.Save(kUserInput)) {
    return base::Fail(std::string("the terminal's modes cannot be read"));
  }
  base::Result<vpc::term::TerminalCaps, std::string> caps =
      vpc::term::LoadTerminfo(kUserOutput, std::getenv("TERM"), std::getenv("COLORTERM"));
  if (!caps) return base::Fail(std::move(caps).error());
  UpdateCapsSize(kUserOutput, *caps);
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
  // Declared before the session, so the fallback handler outlives the session that may point to
  // it.
  IgnoredHotKeys ignored;
  Options with_handler = options;
  if (with_handler.handler == nullptr) with_handler.handler = &ignored;
  // With no predicate given, the hot keys count as active throughout.
  if (!with_handler.hot_keys_active) with_handler.hot_keys_active = [] { return true; };
  Session session(*this, with_handler, std::move(app).value());
  return session.Run();
}

}  // namespace vantorel::apphost
