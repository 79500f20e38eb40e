// The Instructor's socket server on a thread of the test, reached through
// the link client and through raw sockets that misbehave.
#include "instructor/instructor_server.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/unique_fd.hpp"
#include "instructor/listen_socket.hpp"
#include "link/link_client.hpp"
#include "link/link_memory.hpp"
#include "link/link_protocol.hpp"
#include "link/record_mapping.hpp"
#include "link/socket_instructor.hpp"
#include "platform/pc/memory_map.hpp"
#include "support/raw_connect.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"

namespace vantorel::vli {
namespace {

using namespace std::chrono_literals;
using base::UniqueFd;
using vantorel::link::LinkClient;
using vantorel::link::LinkClock;
using vantorel::link::Op;
using vantorel::link::SocketInstructor;
using vantorel::records::CommRecordBytes;

constexpr uint16_t kId = InstructorCore::kId;
constexpr auto kRequestDeadline = 250ms;
constexpr auto kClientDeadline = 300ms;
constexpr size_t kMaxClients = 4;
// Long enough for anything that is not waiting for a deadline to happen.
constexpr auto kBound = 2s;

const char kSchema[] = "prefix AB\ntitle 1 76\npage 2 MAIN\nfield 1 5 20\n";

std::vector<uint8_t> RequestBytes(uint8_t op, uint16_t length,
                                  std::array<uint8_t, 2> magic = {'V', 'L'}, uint8_t version = 1) {
  vantorel::link::RequestHeader header;
  header.magic = magic;
  header.version = version;
  header.op = op;
  header.length.Set(length);
  std::vector<uint8_t> bytes(sizeof header + length, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

using test::RawConnect;

bool SendRaw(int fd, const std::vector<uint8_t>& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

enum class Outcome { kClosed, kAnswered, kStillOpen };

const char* Name(Outcome o) {
  return o == Outcome::kClosed ? "closed" : o == Outcome::kAnswered ? "answered" : "still open";
}

// What the server did with a raw connection within `within`: closed it
// without a word, sent something, or neither yet.
Outcome WaitOutcome(int fd, std::chrono::milliseconds within) {
  pollfd p{fd, POLLIN, 0};
  const int n = poll(&p, 1, static_cast<int>(within.count()));
  if (n == 0) return Outcome::kStillOpen;
  uint8_t byte = 0;
  const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
  if (got > 0) return Outcome::kAnswered;
  if (got == 0 || errno == ECONNRESET) return Outcome::kClosed;
  return Outcome::kStillOpen;
}

std::string StatusOver(LinkClient& client) {
  const auto response = client.Call(Op::kStatus, 0, {}, kClientDeadline);
  if (!response) return "(no answer)";
  return std::string(response->payload.begin(), response->payload.end());
}

class InstructorServerSocket : public testing::Test {
 protected:
  void SetUp() override {
    socket_path_ = folder_ / "instructor.sock";
    base::Result<UniqueFd, std::string> listening = ListenAt(socket_path_);
    ASSERT_TRUE(listening) << listening.error();
    core_ = std::make_unique<InstructorCore>(test::ParsedSchema(kSchema), true);
    InstructorServer::Options options;
    options.request_deadline = kRequestDeadline;
    options.max_clients = kMaxClients;
    server_ = std::make_unique<InstructorServer>(
        *core_, std::move(listening).value(),
        [this](InstructorCore& core) -> base::Result<std::string, std::string> {
          std::lock_guard lock(reload_mutex_);
          const base::Result<Schema, std::string> loaded = ParseSchema(reload_text_);
          if (!loaded) return base::Fail(loaded.error());
          core.Reload(*loaded);
          return std::string("reloaded");
        },
        options);
    ended_ = run_ended_.get_future();
    thread_ = std::thread([this] {
      server_->Run();
      run_ended_.set_value();
    });
  }

  void TearDown() override {
    if (server_) server_->RequestStop();
    if (thread_.joinable()) thread_.join();
  }

  void SetReloadText(std::string text) {
    std::lock_guard lock(reload_mutex_);
    reload_text_ = std::move(text);
  }

  LinkClient Connected() {
    base::Result<LinkClient, LinkClient::ConnectFailure> connected =
        LinkClient::Connect(socket_path_, kClientDeadline);
    EXPECT_TRUE(connected) << connected.error().message;
    return std::move(connected).value();
  }

  static CommRecordBytes Served() {
    return vantorel::records::CommRecordToBytes(BuildCommRecord(
        test::ParsedSchema(kSchema), true, vpc::FarPtr{vantorel::link::kPageImageSegment, 0}));
  }

  test::TempFolder folder_{"vli-server"};
  std::string socket_path_;
  std::unique_ptr<InstructorCore> core_;
  std::unique_ptr<InstructorServer> server_;
  std::promise<void> run_ended_;
  std::future<void> ended_;
  std::thread thread_;
  std::mutex reload_mutex_;
  std::string reload_text_;
};

TEST_F(InstructorServerSocket, InstallCheckAndAnExchangePairOverTheSocket) {
  SocketInstructor instructor(socket_path_, kClientDeadline);
  EXPECT_EQ(instructor.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
  EXPECT_EQ(instructor.InstallCheck({'O', 'T', 'H', 'E', 'R', 0, 0, 0}), std::nullopt);

  CommRecordBytes buffer{};
  ASSERT_EQ(instructor.CallUser(kId, buffer), 0);
  EXPECT_EQ(buffer, Served());
  buffer[0x00F] = 1;     // ViewerMark
  buffer[0x010] = 0;     // not the caller's: the prefix
  buffer[0x376] = 0x44;  // nor the Instructor's signal
  ASSERT_EQ(instructor.CallUser(kId, buffer), 0);
  instructor.BeforeSleep();  // as the machine does once it waits: the hand-back goes
  CommRecordBytes want = Served();
  want[0x00F] = 1;
  EXPECT_EQ(buffer, want);

  // Another connection is another caller: its first call takes nothing back.
  SocketInstructor other(socket_path_, kClientDeadline);
  ASSERT_EQ(other.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
  CommRecordBytes second{};
  second[0x377] = 1;
  ASSERT_EQ(other.CallUser(kId, second), 0);
  EXPECT_EQ(second, want);

  EXPECT_EQ(instructor.CallUser(kId + 1, buffer), InstructorCore::kUnknownId);
  EXPECT_EQ(instructor.Disable(kId), 0);
  LinkClient control = Connected();
  EXPECT_NE(StatusOver(control).find("Instructor resident: disabled"), std::string::npos);
  EXPECT_EQ(instructor.Enable(kId), 0);
  EXPECT_NE(StatusOver(control).find("Instructor resident: enabled"), std::string::npos);
}

// A connection's page, as the server hands it over.
vantorel::link::RecordView SharedPage(LinkClient& client) {
  base::Result<UniqueFd, vantorel::link::LinkFault> descriptor = client.ShareRecord(kBound);
  EXPECT_TRUE(descriptor && *descriptor);
  base::Result<vantorel::link::RecordView, std::string> view =
      vantorel::link::RecordView::Adopt(descriptor ? std::move(descriptor).value() : UniqueFd());
  EXPECT_TRUE(view) << (view ? "" : view.error());
  return std::move(view).value();
}

// A reload made beside the server (from the hosted application's menu)
// reaches every page without any request; the server goes on serving.
TEST_F(InstructorServerSocket, AReloadFromAnotherThreadReachesEveryPage) {
  LinkClient viewer = Connected();
  const vantorel::link::RecordView page = SharedPage(viewer);
  ASSERT_EQ(page.Read()->record, Served());
  core_->Reload(test::ParsedSchema("prefix XY\ntitle 1 76\npage 4 EDIT\n"));
  const auto until = std::chrono::steady_clock::now() + kBound;
  std::string prefix;
  while (std::chrono::steady_clock::now() < until) {
    const CommRecordBytes now = page.Read()->record;
    prefix.assign(now.begin() + 0x011, now.begin() + 0x013);
    if (prefix == "XY") break;
    std::this_thread::yield();
  }
  EXPECT_EQ(prefix, "XY");
  EXPECT_NE(StatusOver(viewer).find("prefix \"XY\""), std::string::npos);
}

TEST_F(InstructorServerSocket, EveryPageHasWhatARequestChangedBeforeItsAnswerGoes) {
  LinkClient viewer = Connected();
  const vantorel::link::RecordView page = SharedPage(viewer);
  ASSERT_EQ(page.Read()->record, Served());
  EXPECT_EQ(page.Read()->id, kId);
  LinkClient control = Connected();
  ASSERT_TRUE(control.Call(Op::kSignal, 0, {}, kClientDeadline));
  EXPECT_EQ(page.Read()->record[0x376], 1) << "InstructorSignal";
  SetReloadText("prefix XY\ntitle 1 76\npage 4 EDIT\nfield 2 8 9\n");
  ASSERT_TRUE(control.Call(Op::kReload, 0, {}, kClientDeadline));
  const CommRecordBytes reloaded = page.Read()->record;
  EXPECT_EQ(std::string(reloaded.begin() + 0x011, reloaded.begin() + 0x013), "XY");

  // Another connection's hand-back is counted in its own page, and what it
  // changed is in both.
  LinkClient other = Connected();
  const vantorel::link::RecordView other_page = SharedPage(other);
  CommRecordBytes handed_back = other_page.Read()->record;
  handed_back[0x00F] = 1;  // ViewerMark
  ASSERT_TRUE(other.Send(Op::kHandBack, kId, handed_back, kClientDeadline));
  ASSERT_TRUE(
      other.Call(Op::kInstallCheck, 0, vantorel::multiplex::kInstructorIdentity, kClientDeadline));
  EXPECT_EQ(other_page.Read()->hand_backs, 1u);
  EXPECT_EQ(other_page.Read()->record[0x00F], 1);
  EXPECT_EQ(page.Read()->hand_backs, 0u);
  EXPECT_EQ(page.Read()->record[0x00F], 1);
  // One for another identifier is counted too, and changes nothing.
  handed_back[0x00F] = 0;
  ASSERT_TRUE(other.Send(Op::kHandBack, kId + 1, handed_back, kClientDeadline));
  EXPECT_NE(StatusOver(other).find("ViewerMark 1,"), std::string::npos);
  EXPECT_EQ(other_page.Read()->hand_backs, 2u);
}

TEST_F(InstructorServerSocket, GarbageClosesThatClientWhileAnotherFinishesItsPair) {
  SocketInstructor good(socket_path_, kClientDeadline);
  ASSERT_EQ(good.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
  CommRecordBytes buffer{};
  ASSERT_EQ(good.CallUser(kId, buffer), 0);  // the first of a pair

  UniqueFd garbage = RawConnect(socket_path_);
  ASSERT_TRUE(garbage);
  const std::string text = "GET / HTTP/1.0\r\n\r\n";
  ASSERT_TRUE(SendRaw(garbage.get(), std::vector<uint8_t>(text.begin(), text.end())));
  EXPECT_EQ(Name(WaitOutcome(garbage.get(), kBound)), std::string("closed"));

  buffer[0x00F] = 1;
  ASSERT_EQ(good.CallUser(kId, buffer), 0);  // the second, on the same connection
  good.BeforeSleep();
  LinkClient control = Connected();
  EXPECT_NE(StatusOver(control).find("ViewerMark 1,"), std::string::npos);
}

TEST_F(InstructorServerSocket, ACallerThatLeavesItsAnswersUnreadIsDroppedWithoutHoldingOthers) {
  UniqueFd flood = RawConnect(socket_path_);
  ASSERT_TRUE(flood);
  const std::vector<uint8_t> one = vantorel::link::EncodeRequest(Op::kStatus, 0, {});
  std::vector<uint8_t> many;
  for (int i = 0; i < 2000; ++i) many.insert(many.end(), one.begin(), one.end());
  // Far more answers than its socket can hold, and none of them read. The
  // requests go out as one unbroken stream, so none of them is malformed.
  size_t sent = 0;
  const auto send_more = [&] {
    const size_t at = sent % many.size();
    const ssize_t n =
        send(flood.get(), many.data() + at, many.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) sent += static_cast<size_t>(n);
    return n;
  };
  ASSERT_GT(send_more(), 0);

  const auto start = std::chrono::steady_clock::now();
  LinkClient other = Connected();
  EXPECT_NE(StatusOver(other).find("Instructor resident"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kRequestDeadline);

  // The flooder, still reading nothing and asking more, finds its
  // connection closed.
  bool closed = false;
  const auto until = std::chrono::steady_clock::now() + kBound;
  while (!closed && std::chrono::steady_clock::now() < until) {
    closed = send_more() < 0 && (errno == EPIPE || errno == ECONNRESET);
    if (!closed) std::this_thread::yield();
  }
  EXPECT_TRUE(closed);
}

TEST_F(InstructorServerSocket, HalfAHeaderIsClosedAtTheDeadlineWithoutHoldingAnotherClient) {
  UniqueFd stalled = RawConnect(socket_path_);
  ASSERT_TRUE(stalled);
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kStatus), 0);
  ASSERT_TRUE(SendRaw(stalled.get(), std::vector<uint8_t>(request.begin(), request.begin() + 4)));
  const auto sent = LinkClock::now();

  SocketInstructor other(socket_path_, kClientDeadline);
  ASSERT_EQ(other.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
  CommRecordBytes buffer{};
  ASSERT_EQ(other.CallUser(kId, buffer), 0);
  ASSERT_EQ(other.CallUser(kId, buffer), 0);
  EXPECT_LT(LinkClock::now() - sent, kRequestDeadline);
  EXPECT_EQ(Name(WaitOutcome(stalled.get(), 0ms)), std::string("still open"))
      << "the other client was served while this one was still waited for";

  EXPECT_EQ(Name(WaitOutcome(stalled.get(), kBound)), std::string("closed"));
  const auto closed_after = LinkClock::now() - sent;
  EXPECT_GE(closed_after, kRequestDeadline - 10ms);
  EXPECT_LT(closed_after, kRequestDeadline + 1s);
}

TEST_F(InstructorServerSocket, DeadlineRunsFromARequestsFirstByteNotItsLatest) {
  UniqueFd trickle = RawConnect(socket_path_);
  ASSERT_TRUE(trickle);
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kStatus), 0);
  const auto first = LinkClock::now();
  std::optional<LinkClock::duration> closed_after;
  size_t sent = 0;
  // One byte at a time, each well within the deadline of the one before.
  while (sent < request.size() && !closed_after) {
    if (!SendRaw(trickle.get(), {request[sent]})) break;
    ++sent;
    if (WaitOutcome(trickle.get(), 60ms) == Outcome::kClosed)
      closed_after = LinkClock::now() - first;
  }
  ASSERT_TRUE(closed_after) << "the whole header went in " << sent << " bytes without a close";
  EXPECT_LT(sent, request.size());
  EXPECT_GE(*closed_after, kRequestDeadline - 10ms);
  EXPECT_LT(*closed_after, kRequestDeadline + 1s);
}

struct BadHeader {
  const char* name;
  std::vector<uint8_t> bytes;  // the header and as many payload bytes as it announces
};

TEST_F(InstructorServerSocket, HeaderOfTheWrongLengthMagicVersionOrOpIsClosedUnanswered) {
  constexpr uint8_t kCall = static_cast<uint8_t>(Op::kCallUser);
  constexpr uint8_t kCheck = static_cast<uint8_t>(Op::kInstallCheck);
  const BadHeader cases[] = {
      {"record one byte long", RequestBytes(kCall, vantorel::records::kCommRecordLength + 1)},
      {"record one byte short", RequestBytes(kCall, vantorel::records::kCommRecordLength - 1)},
      {"oversized", RequestBytes(kCall, 0xFFFF)},
      {"identity of 9 bytes", RequestBytes(kCheck, 9)},
      {"status with a payload", RequestBytes(static_cast<uint8_t>(Op::kStatus), 1)},
      {"magic", RequestBytes(kCheck, 8, {'V', 'M'})},
      {"version", RequestBytes(kCheck, 8, {'V', 'L'}, 2)},
      {"op", RequestBytes(0x55, 0)},
  };
  for (const BadHeader& bad : cases) {
    UniqueFd fd = RawConnect(socket_path_);
    ASSERT_TRUE(fd) << bad.name;
    SendRaw(fd.get(), bad.bytes);  // the server may close before it is all sent
    EXPECT_EQ(Name(WaitOutcome(fd.get(), kBound)), std::string("closed")) << bad.name;
  }
  // The same raw client with a well-formed request is answered.
  UniqueFd fd = RawConnect(socket_path_);
  ASSERT_TRUE(fd);
  ASSERT_TRUE(SendRaw(fd.get(), RequestBytes(kCheck, 8)));
  EXPECT_EQ(Name(WaitOutcome(fd.get(), kBound)), std::string("answered"));
}

TEST_F(InstructorServerSocket, PeerOfAnotherUserIsClosedWithoutAnAnswer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kNobody = 65534;
  // Let the file system pass the other user, so that only the server's own
  // check stands in the way.
  ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(socket_path_.c_str(), 0777), 0);
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kInstallCheck), 8);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
    UniqueFd fd = RawConnect(socket_path_);
    if (!fd) _exit(11);
    if (!SendRaw(fd.get(), request)) _exit(0);  // already closed
    switch (WaitOutcome(fd.get(), kBound)) {
      case Outcome::kClosed:
        break;
      case Outcome::kAnswered:
        _exit(12);
      case Outcome::kStillOpen:
        _exit(13);
    }
    // And the client side, for its part, does not trust another user's socket.
    const base::Result<LinkClient, LinkClient::ConnectFailure> link =
        LinkClient::Connect(socket_path_, kClientDeadline);
    if (link || link.error().kind != LinkClient::ConnectError::kRefused) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10 no such user, 11 no connection, 12 answered, 13 left open, 14 client trusted it";

  SocketInstructor own(socket_path_, kClientDeadline);
  EXPECT_EQ(own.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
}

// A raw connection that has asked once and had its answer, and so is idle
// the way a utility between two keys is.
UniqueFd AnsweredOnce(const std::string& path) {
  UniqueFd fd = RawConnect(path);
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kInstallCheck), 8);
  if (!fd || !SendRaw(fd.get(), request)) return UniqueFd();
  std::array<uint8_t, sizeof(vantorel::link::ResponseHeader)> answer{};
  if (!vantorel::link::ReceiveExactly(fd.get(), answer, vantorel::link::DeadlineIn(kBound))) {
    return UniqueFd();
  }
  return fd;
}

TEST_F(InstructorServerSocket, ConnectionThatSaysNothingIsClosedAtTheDeadlineFromItsAccept) {
  UniqueFd silent = RawConnect(socket_path_);
  ASSERT_TRUE(silent);
  const auto connected = LinkClock::now();
  EXPECT_EQ(Name(WaitOutcome(silent.get(), kBound)), std::string("closed"));
  const auto closed_after = LinkClock::now() - connected;
  EXPECT_GE(closed_after, kRequestDeadline - 10ms);
  EXPECT_LT(closed_after, kRequestDeadline + 1s);
}

TEST_F(InstructorServerSocket, ConnectionIdleAfterAnAnswerStaysOpenPastTheDeadline) {
  // The utility keeps one connection for its whole run and may wait minutes
  // between two keys; a close between its calls would fail the next one.
  UniqueFd idle = AnsweredOnce(socket_path_);
  ASSERT_TRUE(idle);
  EXPECT_EQ(Name(WaitOutcome(idle.get(), 3 * kRequestDeadline)), std::string("still open"));
  ASSERT_TRUE(SendRaw(idle.get(), RequestBytes(static_cast<uint8_t>(Op::kInstallCheck), 8)));
  EXPECT_EQ(Name(WaitOutcome(idle.get(), kBound)), std::string("answered"));
}

TEST_F(InstructorServerSocket, SilentConnectionsInEverySlotGiveWayToANewCaller) {
  std::vector<UniqueFd> silent;
  for (size_t i = 0; i < kMaxClients; ++i) {
    silent.push_back(RawConnect(socket_path_));
    ASSERT_TRUE(silent.back()) << i;
  }
  const auto start = LinkClock::now();
  LinkClient caller = Connected();
  EXPECT_NE(StatusOver(caller).find("page 2 MAIN"), std::string::npos);
  EXPECT_LT(LinkClock::now() - start, kRequestDeadline) << "the caller waited for a deadline";
  // The oldest of the silent ones made the room.
  EXPECT_EQ(Name(WaitOutcome(silent.front().get(), 0ms)), std::string("closed"));
  for (size_t i = 1; i < silent.size(); ++i) {
    EXPECT_EQ(Name(WaitOutcome(silent[i].get(), 0ms)), std::string("still open")) << i;
  }
}

TEST_F(InstructorServerSocket, WhenTheSlotsAreFullTheLongestIdleCallerGivesWay) {
  std::vector<UniqueFd> idle;
  for (size_t i = 0; i < kMaxClients; ++i) {
    idle.push_back(AnsweredOnce(socket_path_));
    ASSERT_TRUE(idle.back()) << i;
  }
  // The first one asks again, so the second has now been idle the longest.
  ASSERT_TRUE(SendRaw(idle[0].get(), RequestBytes(static_cast<uint8_t>(Op::kInstallCheck), 8)));
  ASSERT_EQ(Name(WaitOutcome(idle[0].get(), kBound)), std::string("answered"));
  std::array<uint8_t, 64> rest{};
  ASSERT_GT(recv(idle[0].get(), rest.data(), rest.size(), MSG_DONTWAIT), 0);

  LinkClient caller = Connected();
  EXPECT_NE(StatusOver(caller).find("page 2 MAIN"), std::string::npos);
  EXPECT_EQ(Name(WaitOutcome(idle[1].get(), 0ms)), std::string("closed"));
  for (size_t i : {size_t{0}, size_t{2}, size_t{3}}) {
    EXPECT_EQ(Name(WaitOutcome(idle[i].get(), 0ms)), std::string("still open")) << i;
  }
}

TEST_F(InstructorServerSocket, ANeverSpokenConnectionGivesWayBeforeAnIdleCaller) {
  // The caller that has spoken is the one a utility's session looks like;
  // a connection that never asked anything has the lesser claim, however new.
  UniqueFd spoken = AnsweredOnce(socket_path_);
  ASSERT_TRUE(spoken);
  std::vector<UniqueFd> silent;
  for (size_t i = 1; i < kMaxClients; ++i) {
    silent.push_back(RawConnect(socket_path_));
    ASSERT_TRUE(silent.back()) << i;
  }
  LinkClient caller = Connected();
  EXPECT_NE(StatusOver(caller).find("page 2 MAIN"), std::string::npos);
  EXPECT_EQ(Name(WaitOutcome(spoken.get(), 0ms)), std::string("still open"));
  EXPECT_EQ(Name(WaitOutcome(silent.front().get(), 0ms)), std::string("closed"));
}

// The first line of the status, once it names `state` or at the deadline.
std::string StateLine(LinkClient& control, std::string_view state) {
  const auto until = LinkClock::now() + kBound;
  for (;;) {
    const std::string status = StatusOver(control);
    const std::string line = status.substr(0, status.find('\n'));
    if (line.find(state) != std::string::npos || LinkClock::now() >= until) return line;
    std::this_thread::sleep_for(5ms);
  }
}

TEST_F(InstructorServerSocket, ADisableBelongsToTheConnectionThatAskedAndEndsWithIt) {
  LinkClient control = Connected();
  auto first = std::make_unique<SocketInstructor>(socket_path_, kClientDeadline);
  SocketInstructor second(socket_path_, kClientDeadline);
  SocketInstructor bystander(socket_path_, kClientDeadline);
  ASSERT_EQ(first->Disable(kId), 0);
  ASSERT_EQ(second.Disable(kId), 0);
  ASSERT_EQ(second.Disable(kId), 0);  // twice on one connection is still one disable
  // Another connection's enable ends its own disable, not the others'.
  ASSERT_EQ(bystander.Enable(kId), 0);
  ASSERT_EQ(second.Enable(kId), 0);
  EXPECT_EQ(StateLine(control, "enabled"), "Instructor resident: disabled, unlocked");
  first.reset();  // its connection closes, as a killed utility's does
  EXPECT_EQ(StateLine(control, "enabled"), "Instructor resident: enabled, unlocked");

  // A raw peer's disable in the middle of its session, and the peer gone.
  UniqueFd raw = RawConnect(socket_path_);
  ASSERT_TRUE(raw);
  std::vector<uint8_t> disable = vantorel::link::EncodeRequest(Op::kDisable, kId, {});
  ASSERT_TRUE(SendRaw(raw.get(), disable));
  ASSERT_EQ(Name(WaitOutcome(raw.get(), kBound)), std::string("answered"));
  EXPECT_EQ(StateLine(control, "disabled"), "Instructor resident: disabled, unlocked");
  raw.Reset();
  EXPECT_EQ(StateLine(control, "enabled"), "Instructor resident: enabled, unlocked");
}

TEST_F(InstructorServerSocket, ACallerThatHoldsADisableNeverGivesWay) {
  // The longest idle of the full slots is the one that disabled: a newcomer
  // takes the place of the next one, and the disable holds.
  SocketInstructor editing(socket_path_, kClientDeadline);
  ASSERT_EQ(editing.Disable(kId), 0);
  std::vector<UniqueFd> idle;
  for (size_t i = 1; i < kMaxClients; ++i) {
    idle.push_back(AnsweredOnce(socket_path_));
    ASSERT_TRUE(idle.back()) << i;
  }
  LinkClient caller = Connected();
  EXPECT_EQ(StateLine(caller, "disabled"), "Instructor resident: disabled, unlocked");
  EXPECT_EQ(Name(WaitOutcome(idle.front().get(), 0ms)), std::string("closed"));
  EXPECT_EQ(editing.Enable(kId), 0);
  EXPECT_EQ(StateLine(caller, "enabled"), "Instructor resident: enabled, unlocked");
}

TEST_F(InstructorServerSocket, RequestsInEverySlotKeepANewCallerWaitingUntilOneEnds) {
  // A request under way is never cut short for a newcomer; the newcomer
  // waits in the listener's queue until a slot is free, here when the
  // stalled requests reach their deadline.
  std::vector<UniqueFd> stalled;
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kStatus), 0);
  for (size_t i = 0; i < kMaxClients; ++i) {
    stalled.push_back(RawConnect(socket_path_));
    ASSERT_TRUE(stalled.back()) << i;
    ASSERT_TRUE(SendRaw(stalled.back().get(), {request[0]})) << i;
  }
  const auto start = LinkClock::now();
  base::Result<LinkClient, LinkClient::ConnectFailure> caller =
      LinkClient::Connect(socket_path_, kBound);
  ASSERT_TRUE(caller) << caller.error().message;
  const auto response = caller->Call(Op::kStatus, 0, {}, kBound);
  ASSERT_TRUE(response) << "the caller was turned away";
  const auto waited = LinkClock::now() - start;
  EXPECT_GE(waited, kRequestDeadline - 50ms);
  EXPECT_LT(waited, kRequestDeadline + 1s);
  for (const UniqueFd& fd : stalled)
    EXPECT_EQ(Name(WaitOutcome(fd.get(), 0ms)), std::string("closed"));
}

TEST_F(InstructorServerSocket, SocketInstructorGivesUpOnAHungPeerWithinItsDeadline) {
  const base::Result<UniqueFd, std::string> hung =
      ListenAt(folder_ / "hung.sock");  // never accepts, never answers
  ASSERT_TRUE(hung) << hung.error();
  SocketInstructor instructor(folder_ / "hung.sock", 100ms);
  CommRecordBytes buffer{};
  buffer[0] = 0x3C;
  const auto calls = {
      std::function<bool()>([&] {
        return instructor.InstallCheck(vantorel::multiplex::kInstructorIdentity) == std::nullopt;
      }),
      std::function<bool()>(
          [&] { return instructor.CallUser(kId, buffer) == vantorel::multiplex::kLinkFailed; }),
      std::function<bool()>(
          [&] { return instructor.Enable(kId) == vantorel::multiplex::kLinkFailed; }),
  };
  int n = 0;
  for (const auto& call : calls) {
    const auto start = LinkClock::now();
    EXPECT_TRUE(call()) << "call " << n;
    const auto took = LinkClock::now() - start;
    EXPECT_GE(took, 90ms) << "call " << n;
    EXPECT_LT(took, 600ms) << "call " << n;
    ++n;
  }
  EXPECT_EQ(buffer[0], 0x3C) << "a failed call leaves the caller's record";
}

TEST_F(InstructorServerSocket, ReloadOverTheSocketTakesAGoodSchemaAndRefusesABrokenOne) {
  LinkClient control = Connected();
  SetReloadText("title 1 76\npage 4 EDIT\nfield 2 8 9\n");
  auto response = control.Call(Op::kReload, 0, {}, kClientDeadline);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->ax, 0);
  std::string status = StatusOver(control);
  EXPECT_NE(status.find("page 4 EDIT: field 2 at 8,9"), std::string::npos) << status;
  EXPECT_EQ(status.find("MAIN"), std::string::npos) << status;

  SetReloadText("title 1 76\npage 4 edit\n");
  response = control.Call(Op::kReload, 0, {}, kClientDeadline);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->ax, 1);
  EXPECT_EQ(std::string(response->payload.begin(), response->payload.end()).rfind("line 2:", 0),
            0u);
  status = StatusOver(control);
  EXPECT_NE(status.find("page 4 EDIT"), std::string::npos) << status;
}

TEST_F(InstructorServerSocket, SignalRequestSetsInstructorSignal) {
  LinkClient control = Connected();
  ASSERT_TRUE(control.Call(Op::kSignal, 0, {}, kClientDeadline));
  EXPECT_NE(StatusOver(control).find("InstructorSignal 1,"), std::string::npos);
}

TEST_F(InstructorServerSocket, StopRequestEndsRun) {
  LinkClient control = Connected();
  EXPECT_EQ(ended_.wait_for(0ms), std::future_status::timeout);
  const auto response = control.Call(Op::kStop, 0, {}, kClientDeadline);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->ax, 0);
  EXPECT_EQ(ended_.wait_for(kBound), std::future_status::ready);
}

TEST_F(InstructorServerSocket, RequestStopEndsRun) {
  EXPECT_EQ(ended_.wait_for(0ms), std::future_status::timeout);
  server_->RequestStop();
  EXPECT_EQ(ended_.wait_for(kBound), std::future_status::ready);
}

// The processor time a thread has used.
std::chrono::nanoseconds CpuTimeOf(std::thread& thread) {
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
      clock_gettime(clock, &used) != 0) {
    return std::chrono::nanoseconds::max();
  }
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

int OpenDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  while (dirent* entry = readdir(fds)) count += entry->d_name[0] != '.';
  closedir(fds);
  return count - 1;  // the folder's own
}

// The process's soft limit of open files for a while, put back at the end.
class LoweredDescriptorLimit {
 public:
  explicit LoweredDescriptorLimit(rlim_t soft) {
    lowered_ = getrlimit(RLIMIT_NOFILE, &saved_) == 0;
    rlimit limit = saved_;
    limit.rlim_cur = soft;
    lowered_ = lowered_ && setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~LoweredDescriptorLimit() {
    if (lowered_) setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool lowered() const { return lowered_; }

 private:
  rlimit saved_{};
  bool lowered_ = false;
};

// With its descriptors used up, the server leaves the waiting connections in
// the listener's queue without spinning, and takes them as room comes.
TEST(InstructorServerOutOfDescriptors, WaitingConnectionsAreTakenAsRoomComesWithoutSpinning) {
  constexpr int kCallers = 10;
  constexpr int kRoom = 3;
  test::TempFolder folder("vli-server");
  const std::string path = folder / "instructor.sock";
  base::Result<UniqueFd, std::string> listening = ListenAt(path);
  ASSERT_TRUE(listening) << listening.error();
  InstructorCore core(test::ParsedSchema(kSchema), true);
  InstructorServer server(
      core, std::move(listening).value(),
      [](InstructorCore&) -> base::Result<std::string, std::string> { return std::string(); });
  // The callers' sockets are made while there are descriptors to make them.
  std::vector<UniqueFd> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(callers.back());
  }
  const sockaddr_un address = test::UnixAddress(path);
  const std::vector<uint8_t> request = RequestBytes(static_cast<uint8_t>(Op::kInstallCheck), 8);

  std::vector<bool> answered(kCallers, false);
  int answers = 0;
  std::chrono::nanoseconds spent_while_full{};
  // Serving before the limit is lowered: a new thread may need descriptors
  // of its own (the sanitizers' run-time does).
  struct Serving {
    InstructorServer& server;
    std::thread thread{[this] { server.Run(); }};
    ~Serving() {
      server.RequestStop();
      thread.join();
    }
  } serving{server};
  {
    const int open_now = OpenDescriptors();
    ASSERT_GT(open_now, 0);
    const LoweredDescriptorLimit limit(static_cast<rlim_t>(open_now + kRoom));
    ASSERT_TRUE(limit.lowered());
    for (UniqueFd& caller : callers) {
      ASSERT_EQ(connect(caller.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                0)
          << std::strerror(errno);
      ASSERT_TRUE(SendRaw(caller.get(), request));
    }
    const auto collect = [&](std::chrono::milliseconds within) {
      const auto until = LinkClock::now() + within;
      while (LinkClock::now() < until) {
        for (int i = 0; i < kCallers; ++i) {
          if (!answered[i] && callers[i] &&
              WaitOutcome(callers[i].get(), 0ms) == Outcome::kAnswered) {
            answered[i] = true;
            ++answers;
          }
        }
        std::this_thread::sleep_for(2ms);
      }
    };
    collect(200ms);
    // About kRoom of them: the exact count depends on what else holds a descriptor.
    EXPECT_GT(answers, 0);
    EXPECT_LT(answers, kCallers) << "the descriptors did not run out";
    const auto before = CpuTimeOf(serving.thread);
    collect(300ms);
    spent_while_full = CpuTimeOf(serving.thread) - before;
    // Each answered caller that goes makes room for one that waits.
    for (int round = 0; round < kCallers && answers < kCallers; ++round) {
      for (int i = 0; i < kCallers; ++i) {
        if (answered[i] && callers[i]) {
          callers[i].Reset();
          break;
        }
      }
      collect(150ms);
    }
  }
  EXPECT_EQ(answers, kCallers);
  EXPECT_LT(spent_while_full, 100ms) << "the server spun while it had no descriptors";
}

}  // namespace
}  // namespace vantorel::vli
