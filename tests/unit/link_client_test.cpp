// The link client against a listener of the test's own: a connect to a full
// queue waits for room until its deadline and says what happened, and a call
// that gets no usable answer says why.
#include "link/link_client.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"
#include "support/raw_connect.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::link {
namespace {

using base::UniqueFd;
using namespace std::chrono_literals;

class LinkClientConnect : public testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_ / "instructor.sock";
    // A listener that never accepts by itself, with a short queue that a
    // test can fill (the Instructor's own is as long as the system allows).
    listener_ = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    ASSERT_TRUE(listener_);
    const base::Result<sockaddr_un, std::string> address = SocketAddress(path_);
    ASSERT_TRUE(address) << address.error();
    ASSERT_EQ(bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address.value()),
                   sizeof(sockaddr_un)),
              0)
        << std::strerror(errno);
    ASSERT_EQ(listen(listener_.get(), 16), 0) << std::strerror(errno);
  }

  // Connects without waiting until the listener's queue takes no more.
  void FillQueue() {
    const sockaddr_un address = test::UnixAddress(path_);
    for (int i = 0; i < 1000; ++i) {
      UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      ASSERT_TRUE(fd);
      if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
        return;
      }
      queued_.push_back(std::move(fd));
    }
    FAIL() << "the queue never filled";
  }

  test::TempFolder folder_{"vli-link"};
  std::string path_;
  UniqueFd listener_;
  std::vector<UniqueFd> queued_;
};

TEST_F(LinkClientConnect, FullQueueIsWaitedForUntilTheDeadlineAndReportedAsSuch) {
  FillQueue();
  const auto start = LinkClock::now();
  const base::Result<LinkClient, LinkClient::ConnectFailure> result =
      LinkClient::Connect(path_, 100ms);
  const auto took = LinkClock::now() - start;
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, LinkClient::ConnectError::kRefused);
  EXPECT_EQ(result.error().message, "the Instructor did not take the connection in time");
  EXPECT_GE(took, 90ms);
  EXPECT_LT(took, 600ms);
}

// Whether thread `tid` of this process is blocked in connect().
bool BlockedInConnect(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && number == SYS_connect;
}

TEST_F(LinkClientConnect, FullQueueThatMakesRoomLetsTheWaitingConnectionIn) {
  FillQueue();
  std::atomic<pid_t> tid{0};
  auto connecting = std::async(std::launch::async, [&] {
    tid = gettid();
    return LinkClient::Connect(path_, 2s);
  });
  bool waiting = false;
  for (const auto until = LinkClock::now() + 1s; !waiting && LinkClock::now() < until;) {
    waiting = tid != 0 && BlockedInConnect(tid);
  }
  ASSERT_TRUE(waiting) << "the connect did not wait for room";
  UniqueFd accepted(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(accepted);
  ASSERT_EQ(connecting.wait_for(2s), std::future_status::ready);
  const base::Result<LinkClient, LinkClient::ConnectFailure> result = connecting.get();
  EXPECT_TRUE(result) << result.error().message;
}

TEST_F(LinkClientConnect, MissingSocketIsNotResident) {
  const base::Result<LinkClient, LinkClient::ConnectFailure> result =
      LinkClient::Connect(folder_ / "none.sock", 100ms);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, LinkClient::ConnectError::kNotResident);
}

// A peer that hangs up, one that never answers and one that answers out of
// protocol: each call tells which, and the connection is closed after it.
TEST_F(LinkClientConnect, ACallThatGetsNoAnswerSaysWhy) {
  struct Case {
    const char* peer;
    LinkFault fault;
  };
  for (const Case& c :
       {Case{"hangs up", LinkFault::kClosed}, Case{"never answers", LinkFault::kTimedOut},
        Case{"answers out of protocol", LinkFault::kMalformed}}) {
    SCOPED_TRACE(c.peer);
    base::Result<LinkClient, LinkClient::ConnectFailure> client = LinkClient::Connect(path_, 1s);
    ASSERT_TRUE(client) << client.error().message;
    UniqueFd peer(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(peer);
    if (c.fault == LinkFault::kClosed) peer.Reset();
    if (c.fault == LinkFault::kMalformed) {
      const std::vector<uint8_t> header(sizeof(ResponseHeader), 0x55);
      ASSERT_EQ(send(peer.get(), header.data(), header.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(header.size()));
    }
    const base::Result<LinkResponse, LinkFault> answer = client->Call(Op::kStatus, 0, {}, 200ms);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.fault);
    EXPECT_FALSE(client->connected());
    const base::Result<LinkResponse, LinkFault> again = client->Call(Op::kStatus, 0, {}, 200ms);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), LinkFault::kClosed);
  }
}

}  // namespace
}  // namespace vantorel::link
