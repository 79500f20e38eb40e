// The PAGE command on the headless machine, its exchanges over the socket
// with an Instructor served on a thread of the test: changes the Instructor
// makes between two keys are seen at the next key, and an Instructor that
// stops before the first or the second call of a pair makes that call fail
// as the viewer expects.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instructor/instructor_core.hpp"
#include "instructor/instructor_server.hpp"
#include "instructor/listen_socket.hpp"
#include "instructor/schema.hpp"
#include "link/link_client.hpp"
#include "link/multiplex_interface.hpp"
#include "link/resident_handler.hpp"
#include "link/socket_instructor.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/page_screen_file.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/shown_screen.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"
#include "viewer/page_command.hpp"

namespace vantorel::vlu {
namespace {

using namespace std::chrono_literals;
using vantorel::link::Op;

const std::string kTwoPages = test::SchemaOf("T:\\", "R:\\",
                                             "page 1 MAIN\n"
                                             "field 1 5 20\n"
                                             "field 3 6 20\n"
                                             "page 4 CUST\n"
                                             "field 2 7 30\n");
const std::string kMainDropped = test::SchemaOf("T:\\", "R:\\",
                                                "page 4 CUST\n"
                                                "field 2 7 30\n");

std::string PageFile(std::string_view title) {
  std::vector<uint8_t> image(25 * 80 * 2);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  for (size_t i = 0; i < title.size(); ++i) {
    image[2 * (75 + i)] = static_cast<uint8_t>(title[i]);
    image[2 * (75 + i) + 1] = 0x1F;
  }
  return test::PagesFixture::FileBytes(image);
}

// The Instructor's daemon side on a thread, its schema reloadable.
class ServedInstructor {
 public:
  ServedInstructor() : core_(test::ParsedSchema(kTwoPages), true) {
    server_ = std::make_unique<vli::InstructorServer>(
        core_, vli::ListenAt(socket_).value(),
        [this](vli::InstructorCore& core) -> base::Result<std::string, std::string> {
          core.Reload(test::ParsedSchema(reload_text_));
          return std::string("reloaded");
        });
    thread_ = std::thread([this] {
      server_->Run();
      server_->CloseAll();
    });
  }
  ~ServedInstructor() {
    server_->RequestStop();
    if (thread_.joinable()) thread_.join();
  }
  const std::string& socket() const { return socket_; }
  // A control request, as VLI.EXE's command line makes it.
  void Control(Op op) {
    base::Result<vantorel::link::LinkClient, vantorel::link::LinkClient::ConnectFailure> control =
        vantorel::link::LinkClient::Connect(socket_, 2s);
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->Call(op, 0, {}, 2s));
  }
  void Reload(std::string schema) {
    reload_text_ = std::move(schema);
    Control(Op::kReload);
  }
  // Stopped, and every connection closed, when this returns.
  void Stop() {
    Control(Op::kStop);
    thread_.join();
  }
  // Once the server has stopped.
  const vli::InstructorCore& core() const { return core_; }

 private:
  test::TempFolder folder_{"vlu-view-socket"};
  std::string socket_ = folder_ / "instructor.sock";
  std::string reload_text_;
  vli::InstructorCore core_;
  std::unique_ptr<vli::InstructorServer> server_;
  std::thread thread_;
};

// The link over the socket, with something a test wants done just before a
// chosen call of the user procedure (1 for the first, made at start-up), and
// the status each call answered.
class SteeredLink : public vantorel::link::ResidentInstructor {
 public:
  explicit SteeredLink(const std::string& socket) : link_(socket) {}
  void BeforeUserCall(int n, std::function<void()> action) { actions_[n] = std::move(action); }

  std::optional<uint16_t> InstallCheck(const multiplex::Identity& identity) override {
    return link_.InstallCheck(identity);
  }
  uint16_t Enable(uint16_t id) override { return link_.Enable(id); }
  uint16_t Disable(uint16_t id) override { return link_.Disable(id); }
  uint16_t CallUser(uint16_t id, std::span<uint8_t, records::kCommRecordLength> record) override {
    if (const auto action = actions_.find(static_cast<int>(statuses_.size()) + 1);
        action != actions_.end()) {
      action->second();
    }
    statuses_.push_back(link_.CallUser(id, record));
    return statuses_.back();
  }
  bool HasPutOffWork() const override { return link_.HasPutOffWork(); }
  void BeforeSleep() override { link_.BeforeSleep(); }
  const std::vector<uint16_t>& statuses() const { return statuses_; }
  bool shares_record() const { return link_.shares_record(); }

 private:
  vantorel::link::SocketInstructor link_;
  std::map<int, std::function<void()>> actions_;
  std::vector<uint16_t> statuses_;
};

struct SocketViewRun {
  SocketViewRun() {
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    for (const char* title : {"MAIN", "CUST"}) {
      test::WriteHostFile(disk / ("AB" + std::string(title) + ".SCR"), PageFile(title));
    }
    vantorel::link::InstallResident(pc.pc(), link);
  }

  std::vector<std::string> RunPage(const std::vector<std::string>& keys) {
    pc.ShootBeforeEachKey();
    pc.Type(test::Slowly(keys));
    CommandTable commands;
    commands["PAGE"] = [](const CommandContext& run) {
      return std::make_unique<test::ProbeCommand>(
          [&services = run.services, &pages = run.pages, &help = run.help_editor] {
            PageCommand(services, pages, help).Run();
          });
    };
    Utility utility(pc.runtime(), std::move(commands));
    static_cast<void>(test::RunUtility(utility, {"PAGE"}));
    return test::ShownScreens(pc.ShotsBeforeKeys());
  }

  test::TempFolder disk{"vlu-view-disk"};
  test::TempFolder ram{"vlu-view-ram"};
  ServedInstructor served;
  vpc::HeadlessPc pc;
  std::shared_ptr<SteeredLink> link = std::make_shared<SteeredLink>(served.socket());
};

constexpr uint16_t kFailed = multiplex::kLinkFailed;

// The start-up makes calls 1 and 2; the viewer's keys make a pair each.
TEST(PageViewerOverTheSocket, WhatTheInstructorChangesBetweenTwoKeysIsSeenAtTheNextKey) {
  SocketViewRun r;
  // Before the second Tab the page shown goes; before the PgDn in the key
  // list comes back, the Instructor signals.
  r.link->BeforeUserCall(5, [&] { r.served.Reload(kMainDropped); });
  r.link->BeforeUserCall(7, [&] { r.served.Control(Op::kSignal); });
  const std::vector<std::string> shown =
      r.RunPage({"Enter", "Tab", "Tab", "PgDn", "Esc", "Esc", "Y"});
  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page MAIN at 5,20", "page MAIN at 6,20",
                                      "key list", "page CUST at 7,30", "key list", "sure?"}));
  EXPECT_TRUE(r.link->shares_record());
  // Two at start-up, and a pair for each of the keys the viewer read: the
  // two Tabs and the Esc.
  EXPECT_EQ(r.link->statuses(), std::vector<uint16_t>(8, 0));
  r.served.Stop();
  EXPECT_EQ(r.served.core().record().InstructorSignal, 1);
  EXPECT_EQ(r.served.core().record().SignalAcknowledged, 1) << "the last hand-back was applied";
  EXPECT_EQ(r.served.core().record().ViewerMark, 1);
}

TEST(PageViewerOverTheSocket, AnInstructorStoppedBeforeEitherCallOfAPairFailsThatCall) {
  struct Case {
    const char* name;
    int stopped_before_call;
    std::vector<std::string> shown;
    std::vector<uint16_t> statuses;
  };
  // The first Tab's pair is calls 3 and 4. A failed first call shows its
  // box (Space takes it away); the second failing too, or alone, ends the
  // exchanges quietly, and the keys after it are handled without any.
  const Case cases[] = {
      {"before the first call",
       3,
       {"title screen", "page MAIN at 5,20", "exchange error", "page MAIN at 6,20",
        "page MAIN at 5,20", "key list", "sure?"},
       {0, 0, kFailed, kFailed}},
      {"between the calls",
       4,
       {"title screen", "page MAIN at 5,20", "page MAIN at 6,20", "page MAIN at 6,20",
        "page MAIN at 5,20", "key list", "sure?"},
       {0, 0, 0, kFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketViewRun r;
    r.link->BeforeUserCall(c.stopped_before_call, [&] { r.served.Stop(); });
    const std::vector<std::string> shown =
        r.RunPage({"Enter", "Tab", "Space", "Tab", "Esc", "Esc", "Y"});
    EXPECT_EQ(r.link->statuses(), c.statuses);
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace vantorel::vlu
