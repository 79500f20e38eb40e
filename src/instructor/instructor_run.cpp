#include "instructor/instructor_run.hpp"

#include <unistd.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <utility>

#include "apphost/app_host.hpp"
#include "instructor/descriptor_room.hpp"
#include "instructor/instructor_core.hpp"
#include "instructor/instructor_server.hpp"
#include "instructor/instructor_start.hpp"
#include "platform/terminal/signal_relay.hpp"

namespace vantorel::vli {

int RunWithInstructor(const std::string& schema_path, const std::vector<std::string>& command,
                      const std::string& runtime_folder, std::ostream& err,
                      const HotKeysFactory& hot_keys_for) {
  // The terminal is checked before anything is made resident, so that a
  // refusal leaves no socket behind.
  base::Result<std::unique_ptr<apphost::AppHost>, std::string> opened = apphost::AppHost::Open();
  if (!opened) {
    err << "VLI.EXE: " << opened.error() << "\n";
    return 1;
  }
  const std::unique_ptr<apphost::AppHost> host = std::move(opened).value();
  base::Result<ReadyStart, std::string> prepared = PrepareStart(schema_path, runtime_folder);
  if (!prepared) {
    err << "VLI.EXE: " << prepared.error() << "\n";
    return 1;
  }
  ReadyStart ready = std::move(prepared).value();
  const apphost::HotKeySequences hot_keys = host->HotKeys(ready.menu_key_scan, ready.help_key_scan);

  InstructorCore core(ready.schema, ready.unlocked);
  core.SetHotKeys(hot_keys.description);
  InstructorServer::Options server_options;
  server_options.max_clients = RoomForConnections(InstructorServer::kDefaultMaxClients);
  InstructorServer server(core, std::move(ready.listener), ReloadFrom(ready.schema_path),
                          server_options);
  // The socket is served beside the application, until the application ends
  // or a stop request ends the Instructor first (the application then runs
  // on without hot keys). The socket goes before the lock, as a start's
  // daemon lets them go.
  std::atomic<bool> resident = true;
  std::thread serving([&server, &resident, &ready] {
    server.Run();
    unlink(ready.socket_path.c_str());
    ready.lock.Reset();
    resident = false;
    server.CloseAll();
  });

  apphost::AppHost::Options options;
  options.argv = command;
  options.hot_keys = hot_keys.sequences;
  options.hot_keys_active = [&core, &resident] { return resident && core.enabled(); };
  options.help_key_active = [&core] { return !core.help_disabled(); };
  const std::unique_ptr<apphost::HotKeyHandler> handler =
      hot_keys_for ? hot_keys_for(core, ready.config, ready.schema_path) : nullptr;
  options.handler = handler.get();
  const base::Result<apphost::HostEnd, std::string> ended = host->Run(options);

  server.RequestStop();
  serving.join();
  if (!ended) {
    err << "VLI.EXE: " << ended.error() << "\n";
    return 1;
  }
  if (ended->signal != 0) vpc::term::SignalRelay::DieBy(ended->signal);
  return ended->status;
}

}  // namespace vantorel::vli
