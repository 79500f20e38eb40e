#include "link/socket_instructor.hpp"

#include <algorithm>
#include <utility>

#include "records/comm_record.hpp"

namespace vantorel::link {
namespace {

// The two bytes of the record that are the utility's to hand back.
constexpr size_t kViewerMarkAt = offsetof(records::CommRecord, ViewerMark);
constexpr size_t kSignalAcknowledgedAt = offsetof(records::CommRecord, SignalAcknowledged);

}  // namespace

SocketInstructor::~SocketInstructor() {
  SendHandBack();
}

void SocketInstructor::SendHandBack() {
  if (!pending_) return;
  const PendingHandBack pending = *pending_;
  pending_.reset();
  if (link_ && link_->Send(Op::kHandBack, pending.id, pending.record, deadline_)) return;
  Drop();
  hand_back_lost_ = true;
}

bool SocketInstructor::CatchUp() {
  SendHandBack();
  return !std::exchange(hand_back_lost_, false);
}

void SocketInstructor::Drop() {
  pending_.reset();
  link_.reset();
  view_.reset();
  mid_pair_ = false;
  hand_backs_sent_ = 0;
}

LinkClient* SocketInstructor::Link() {
  if (link_ && link_->connected()) return &*link_;
  Drop();
  base::Result<LinkClient, LinkClient::ConnectFailure> connected =
      LinkClient::Connect(socket_path_, deadline_);
  if (!connected) return nullptr;
  link_ = std::move(connected).value();
  base::Result<base::UniqueFd, LinkFault> shared = link_->ShareRecord(deadline_);
  if (!shared) {
    Drop();
    return nullptr;
  }
  // An Instructor that has no page to give, or gives one that cannot be
  // used, is still served: every call then goes over the socket.
  if (*shared) {
    base::Result<RecordView, std::string> view = RecordView::Adopt(std::move(shared).value());
    const std::optional<SharedRecord> first = view ? view->Read() : std::nullopt;
    if (first) {
      view_ = std::move(view).value();
      shared_id_ = first->id;
    }
  }
  return &*link_;
}

std::optional<uint16_t> SocketInstructor::InstallCheck(const multiplex::Identity& identity) {
  if (!CatchUp()) return std::nullopt;
  LinkClient* link = Link();
  if (link == nullptr) return std::nullopt;
  const base::Result<LinkResponse, LinkFault> response =
      link->Call(Op::kInstallCheck, 0, identity, deadline_);
  if (!link->connected()) Drop();
  if (!response || response->ax != multiplex::kResident) return std::nullopt;
  return response->cx;
}

uint16_t SocketInstructor::Simple(Op op, uint16_t id) {
  if (!CatchUp()) return multiplex::kLinkFailed;
  LinkClient* link = Link();
  if (link == nullptr) return multiplex::kLinkFailed;
  const base::Result<LinkResponse, LinkFault> response = link->Call(op, id, {}, deadline_);
  if (!link->connected()) Drop();
  return response ? response->ax : multiplex::kLinkFailed;
}

uint16_t SocketInstructor::Enable(uint16_t id) {
  return Simple(Op::kEnable, id);
}

uint16_t SocketInstructor::Disable(uint16_t id) {
  return Simple(Op::kDisable, id);
}

uint16_t SocketInstructor::CallUser(uint16_t id,
                                    std::span<uint8_t, records::kCommRecordLength> record) {
  if (!CatchUp()) return multiplex::kLinkFailed;
  LinkClient* link = Link();
  if (link == nullptr) return multiplex::kLinkFailed;
  // Another identifier than the page's is answered by the Instructor itself.
  if (!view_ || id != shared_id_) return CallUserOverSocket(*link, id, record);
  return mid_pair_ ? HandBack(*link, id, record) : FirstOfPair(*link, id, record);
}

uint16_t SocketInstructor::CallUserOverSocket(
    LinkClient& link, uint16_t id, std::span<uint8_t, records::kCommRecordLength> record) {
  const base::Result<LinkResponse, LinkFault> response =
      link.Call(Op::kCallUser, id, record, deadline_);
  if (!link.connected()) Drop();
  if (!response) return multiplex::kLinkFailed;
  if (response->ax == 0) {
    if (response->payload.size() != record.size()) return multiplex::kLinkFailed;
    std::copy(response->payload.begin(), response->payload.end(), record.begin());
    // A call the Instructor took is one half of a pair, as on its side.
    mid_pair_ = !mid_pair_;
  }
  return response->ax;
}

uint16_t SocketInstructor::FirstOfPair(LinkClient& link, uint16_t id,
                                       std::span<uint8_t, records::kCommRecordLength> record) {
  // An Instructor that has gone (stopped, killed) leaves its last record in
  // the page: only an open connection says the page is still its word.
  if (!link.CheckOpen()) {
    Drop();
    return multiplex::kLinkFailed;
  }
  const std::optional<SharedRecord> shared = view_->Read();
  // A hand-back still on its way is behind the page: a request goes after
  // it, and its answer has it applied.
  if (!shared || shared->hand_backs != hand_backs_sent_) {
    return CallUserOverSocket(link, id, record);
  }
  std::copy(shared->record.begin(), shared->record.end(), record.begin());
  mid_pair_ = true;
  return 0;
}

uint16_t SocketInstructor::HandBack(LinkClient& link, uint16_t id,
                                    std::span<uint8_t, records::kCommRecordLength> record) {
  const base::Result<bool, LinkFault> room = link.CheckOpenForSending();
  if (!room) {
    Drop();
    return multiplex::kLinkFailed;
  }
  if (*room) {
    pending_.emplace(PendingHandBack{id, {}});
    std::copy(record.begin(), record.end(), pending_->record.begin());
  } else if (!link.Send(Op::kHandBack, id, record, deadline_)) {
    Drop();
    return multiplex::kLinkFailed;
  }
  ++hand_backs_sent_;
  mid_pair_ = false;
  // The record handed out again is the Instructor's with the two flags
  // taken back, as it will be once the hand-back is applied.
  const uint8_t viewer_mark = record[kViewerMarkAt];
  const uint8_t acknowledged = record[kSignalAcknowledgedAt];
  if (const std::optional<SharedRecord> shared = view_->Read()) {
    std::copy(shared->record.begin(), shared->record.end(), record.begin());
  }
  record[kViewerMarkAt] = viewer_mark;
  record[kSignalAcknowledgedAt] = acknowledged;
  return 0;
}

}  // namespace vantorel::link
