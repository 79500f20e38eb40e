// The record exchange of the link's client against a peer of the test's own
// that plays the Instructor step by step: the first call of a pair reads the
// shared record only while the connection is open and every hand-back is
// applied, and goes over the socket otherwise; the second sends the
// hand-back without waiting; a peer gone makes either call fail.
#include "link/socket_instructor.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"
#include "link/record_mapping.hpp"
#include "records/comm_record.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::link {
namespace {

using base::UniqueFd;
using records::CommRecordBytes;
using namespace std::chrono_literals;

constexpr uint16_t kId = 0x0001;
constexpr auto kBound = 2s;
constexpr size_t kViewerMark = 0x00F;
constexpr size_t kPrefixLength = 0x010;

// A record that tells which of the peer's it is by its prefix length byte.
CommRecordBytes Record(uint8_t which) {
  CommRecordBytes bytes{};
  bytes[kPrefixLength] = which;
  return bytes;
}

struct Request {
  Op op{};
  uint16_t cx = 0;
  std::vector<uint8_t> payload;
};

// The Instructor's side, played by the test: a listener, the connection it
// accepted, and the page it handed over.
class Peer {
 public:
  Peer() : path_(folder_ / "instructor.sock") {
    listener_ = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = SocketAddress(path_).value();
    EXPECT_EQ(bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    EXPECT_EQ(listen(listener_.get(), 4), 0);
  }
  const std::string& path() const { return path_; }

  // Takes the client's connection and answers its request for the page.
  void AcceptAndShare(uint64_t hand_backs, const CommRecordBytes& record) {
    connection_ =
        UniqueFd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    ASSERT_TRUE(connection_);
    ASSERT_EQ(Next().op, Op::kShareRecord);
    base::Result<PublishedRecord, std::string> made = PublishedRecord::Create();
    ASSERT_TRUE(made) << made.error();
    page_.emplace(std::move(made).value());
    Publish(hand_backs, record);
    const UniqueFd descriptor = page_->TakeDescriptor();
    ASSERT_TRUE(SendWithDescriptor(connection_.get(), EncodeResponse(Op::kShareRecord, 0, 0, {}),
                                   descriptor.get()));
  }
  void Publish(uint64_t hand_backs, const CommRecordBytes& record) {
    page_->Publish({kId, hand_backs, record});
  }
  // The next request the client sent.
  Request Next() {
    std::array<uint8_t, sizeof(RequestHeader)> bytes{};
    Request request;
    if (!ReceiveExactly(connection_.get(), bytes, DeadlineIn(kBound))) return request;
    const auto header = HeaderFromBytes<RequestHeader>(bytes);
    request.op = static_cast<Op>(header.op);
    request.cx = header.cx.Get();
    request.payload.resize(RequestPayloadLength(header).value_or(0));
    if (!ReceiveExactly(connection_.get(), request.payload, DeadlineIn(kBound))) return {};
    return request;
  }
  void Answer(Op op, uint16_t ax, std::span<const uint8_t> payload) {
    const std::vector<uint8_t> bytes = EncodeResponse(op, ax, kId, payload);
    ASSERT_TRUE(SendAll(connection_.get(), bytes, DeadlineIn(kBound)));
  }
  // Whether the client has sent anything not yet read.
  bool Quiet() const {
    pollfd p{connection_.get(), POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }
  void HangUp() { connection_.Reset(); }

 private:
  test::TempFolder folder_{"vli-pair"};
  std::string path_;
  UniqueFd listener_;
  UniqueFd connection_;
  std::optional<PublishedRecord> page_;
};

// A call that makes the connection, with the peer taking it and handing
// over a page that holds `page`: the call's status.
uint16_t CallOnANewConnection(Peer& peer, SocketInstructor& link, CommRecordBytes& record,
                              const CommRecordBytes& page) {
  auto call = std::async(std::launch::async, [&] { return link.CallUser(kId, record); });
  peer.AcceptAndShare(0, page);
  return call.get();
}

TEST(SocketInstructorPair, AFirstCallTrustsThePageOnlyOnceEveryHandBackIsApplied) {
  Peer peer;
  SocketInstructor link(peer.path(), kBound);
  CommRecordBytes record{};
  // The connection is made by the first call; its record comes from the page.
  ASSERT_EQ(CallOnANewConnection(peer, link, record, Record(1)), 0);
  EXPECT_EQ(record, Record(1));
  EXPECT_TRUE(peer.Quiet()) << "the first call asked over the socket";

  // The hand-back goes out once the machine sleeps, and is not waited for.
  record[kViewerMark] = 1;
  ASSERT_EQ(link.CallUser(kId, record), 0);
  EXPECT_TRUE(peer.Quiet()) << "the hand-back went out before the frame";
  link.BeforeSleep();
  Request hand_back = peer.Next();
  EXPECT_EQ(hand_back.op, Op::kHandBack);
  EXPECT_EQ(hand_back.cx, kId);
  ASSERT_EQ(hand_back.payload.size(), record.size());
  EXPECT_EQ(hand_back.payload[kViewerMark], 1);
  CommRecordBytes handed_out = Record(1);
  handed_out[kViewerMark] = 1;
  EXPECT_EQ(record, handed_out) << "the second call hands out the record as it will be";

  // Not yet applied in the page: the next first call asks behind it.
  CommRecordBytes next{};
  auto first = std::async(std::launch::async, [&] { return link.CallUser(kId, next); });
  const Request asked = peer.Next();
  EXPECT_EQ(asked.op, Op::kCallUser);
  CommRecordBytes applied = Record(2);
  applied[kViewerMark] = 1;
  peer.Publish(1, applied);
  peer.Answer(Op::kCallUser, 0, applied);
  ASSERT_EQ(first.get(), 0);
  EXPECT_EQ(next, applied);

  // The second of that pair, with no sleep after it: its hand-back goes
  // out in front of the next call, which finds it applied and reads the page.
  ASSERT_EQ(link.CallUser(kId, next), 0);
  EXPECT_TRUE(peer.Quiet());
  peer.Publish(2, Record(3));
  ASSERT_EQ(link.CallUser(kId, next), 0);
  EXPECT_EQ(next, Record(3));
  EXPECT_EQ(peer.Next().op, Op::kHandBack);
  EXPECT_TRUE(peer.Quiet());
}

// A hand-back whose call found the connection open, but that could not go
// out once the machine slept, fails the call after it; the one after that
// starts anew.
TEST(SocketInstructorPair, AHandBackLostAfterItsCallFailsTheNextCall) {
  Peer peer;
  SocketInstructor link(peer.path(), kBound);
  CommRecordBytes record{};
  ASSERT_EQ(CallOnANewConnection(peer, link, record, Record(1)), 0);
  ASSERT_EQ(link.CallUser(kId, record), 0);
  peer.HangUp();
  link.BeforeSleep();

  record.fill(0x3C);
  EXPECT_EQ(link.CallUser(kId, record), multiplex::kLinkFailed);
  EXPECT_EQ(record[0], 0x3C);
  ASSERT_EQ(CallOnANewConnection(peer, link, record, Record(4)), 0);
  EXPECT_EQ(record, Record(4));
}

TEST(SocketInstructorPair, APeerGoneBeforeEitherCallMakesThatCallFail) {
  struct Case {
    const char* name;
    int hang_up_before_call;  // 1: the first of the pair, 2: the second
  };
  for (const Case& c : {Case{"before the first call", 1}, Case{"between the calls", 2}}) {
    SCOPED_TRACE(c.name);
    Peer peer;
    SocketInstructor link(peer.path(), kBound);
    auto enable = std::async(std::launch::async, [&] { return link.Enable(kId); });
    peer.AcceptAndShare(0, Record(1));
    ASSERT_EQ(peer.Next().op, Op::kEnable);
    peer.Answer(Op::kEnable, 0, {});
    ASSERT_EQ(enable.get(), 0);

    CommRecordBytes record{};
    if (c.hang_up_before_call == 2) {
      ASSERT_EQ(link.CallUser(kId, record), 0);
    }
    peer.HangUp();
    record.fill(0x3C);
    EXPECT_EQ(link.CallUser(kId, record), multiplex::kLinkFailed);
    EXPECT_EQ(record[0], 0x3C) << "a failed first call leaves the caller's record";

    // The next call is the first of a pair on a new connection.
    auto again = std::async(std::launch::async, [&] { return link.CallUser(kId, record); });
    peer.AcceptAndShare(0, Record(4));
    ASSERT_EQ(again.get(), 0);
    EXPECT_EQ(record, Record(4));
    EXPECT_TRUE(peer.Quiet());
  }
}

TEST(SocketInstructorPair, AnotherIdentifierIsAnsweredByThePeerAndLeavesThePairAsItWas) {
  Peer peer;
  SocketInstructor link(peer.path(), kBound);
  CommRecordBytes record{};
  ASSERT_EQ(CallOnANewConnection(peer, link, record, Record(1)), 0);

  auto wrong = std::async(std::launch::async, [&] { return link.CallUser(kId + 1, record); });
  const Request asked = peer.Next();
  EXPECT_EQ(asked.op, Op::kCallUser);
  EXPECT_EQ(asked.cx, kId + 1);
  peer.Answer(Op::kCallUser, 2, {});
  EXPECT_EQ(wrong.get(), 2);
  // Still the second call of the pair.
  ASSERT_EQ(link.CallUser(kId, record), 0);
  link.BeforeSleep();
  EXPECT_EQ(peer.Next().op, Op::kHandBack);
}

}  // namespace
}  // namespace vantorel::link
