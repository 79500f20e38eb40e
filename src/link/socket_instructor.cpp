#include "link/socket_instructor.hpp"

#include <algorithm>

namespace vantorel::link {

LinkClient* SocketInstructor::Link() {
  if (link_ && link_->connected()) return &*link_;
  link_.reset();
  base::Result<LinkClient, LinkClient::ConnectFailure> connected =
      LinkClient::Connect(socket_path_, deadline_);
  if (!connected) return nullptr;
  link_ = std::move(connected).value();
  return &*link_;
}

std::optional<uint16_t> SocketInstructor::InstallCheck(const multiplex::Identity& identity) {
  LinkClient* link = Link();
  if (link == nullptr) return std::nullopt;
  const base::Result<LinkResponse, LinkFault> response =
      link->Call(Op::kInstallCheck, 0, identity, deadline_);
  if (!response || response->ax != multiplex::kResident) return std::nullopt;
  return response->cx;
}

uint16_t SocketInstructor::Simple(Op op, uint16_t id) {
  LinkClient* link = Link();
  if (link == nullptr) return multiplex::kLinkFailed;
  const base::Result<LinkResponse, LinkFault> response = link->Call(op, id, {}, deadline_);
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
  LinkClient* link = Link();
  if (link == nullptr) return multiplex::kLinkFailed;
  const base::Result<LinkResponse, LinkFault> response =
      link->Call(Op::kCallUser, id, record, deadline_);
  if (!response) return multiplex::kLinkFailed;
  if (response->ax == 0) {
    if (response->payload.size() != record.size()) return multiplex::kLinkFailed;
    std::copy(response->payload.begin(), response->payload.end(), record.begin());
  }
  return response->ax;
}

}  // namespace vantorel::link
