#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "link/link_client.hpp"
#include "link/record_mapping.hpp"
#include "link/resident_handler.hpp"

namespace vantorel::link {

// The client side of the link: the resident Instructor as the multiplex
// interface sees it, reached over its socket. Every call has a deadline; an
// Instructor that has gone, hangs or answers nonsense makes the call fail
// (the check answers "not resident", the other calls a nonzero status), and
// the utility never waits longer than the deadline. It keeps one connection
// for as long as it lives (a new one only after the old one broke): the
// Instructor ties a disable to the connection that asked for it, so the
// close the kernel makes of it, however the utility ends, enables it again.
//
// The record exchange waits for the Instructor at most once a pair. With
// each connection the Instructor hands over a page where it keeps the
// record as it stands, and how many of the connection's hand-backs it has
// applied. The first call of a pair reads the record there, once the
// connection is seen to be still open and every earlier hand-back is seen
// applied (until then it asks over the socket, behind them); the second
// call hands the record back and does not wait for it to be applied.
//
// The hand-back is one message, put off until the machine sleeps with its
// frame shown, so that the Instructor's wake-up is no part of the time from
// a key to what it draws. Its call still fails where the message cannot be
// delivered: the connection is looked at then, and a send that would have
// to wait for room is made at once, as before. The message goes out before
// anything else is asked of the Instructor, and when this side ends; should
// it fail all the same (the Instructor gone in the meantime), the next call
// fails.
class SocketInstructor : public ResidentInstructor {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{2000};

  explicit SocketInstructor(std::string socket_path,
                            std::chrono::milliseconds deadline = kDefaultDeadline)
      : socket_path_(std::move(socket_path)), deadline_(deadline) {}
  ~SocketInstructor() override;
  SocketInstructor(const SocketInstructor&) = delete;
  SocketInstructor& operator=(const SocketInstructor&) = delete;

  std::optional<uint16_t> InstallCheck(const multiplex::Identity& identity) override;
  uint16_t Enable(uint16_t id) override;
  uint16_t Disable(uint16_t id) override;
  uint16_t CallUser(uint16_t id, std::span<uint8_t, records::kCommRecordLength> record) override;
  bool HasPutOffWork() const override { return pending_.has_value(); }
  void BeforeSleep() override { SendHandBack(); }

  // Whether the Instructor handed over its shared record on this connection.
  bool shares_record() const { return view_.has_value(); }

 private:
  // The connection, made now when there is none.
  LinkClient* Link();
  // Forgets the connection and everything that belonged to it.
  void Drop();
  uint16_t Simple(Op op, uint16_t id);
  // The user procedure as one request and its answer.
  uint16_t CallUserOverSocket(LinkClient& link, uint16_t id,
                              std::span<uint8_t, records::kCommRecordLength> record);
  uint16_t FirstOfPair(LinkClient& link, uint16_t id,
                       std::span<uint8_t, records::kCommRecordLength> record);
  uint16_t HandBack(LinkClient& link, uint16_t id,
                    std::span<uint8_t, records::kCommRecordLength> record);
  // Sends the hand-back put off, if there is one, and notes it lost where it cannot.
  void SendHandBack();
  // Before a call: the hand-back put off goes first, and a lost one fails the call.
  [[nodiscard]] bool CatchUp();

  std::string socket_path_;
  std::chrono::milliseconds deadline_;
  std::optional<LinkClient> link_;
  // What belongs to the connection: its shared record, where it stands in
  // a pair, and the hand-backs it has sent.
  std::optional<RecordView> view_;
  uint16_t shared_id_ = 0;  // the identifier the page's record answers to
  bool mid_pair_ = false;
  uint64_t hand_backs_sent_ = 0;
  struct PendingHandBack {
    uint16_t id;
    records::CommRecordBytes record;
  };
  std::optional<PendingHandBack> pending_;
  bool hand_back_lost_ = false;
};

}  // namespace vantorel::link
