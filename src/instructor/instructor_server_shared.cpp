// The record the server publishes to each connection that asked for it: a
// page of its own, brought up to date after every request.
#include <sys/socket.h>

#include <string>
#include <utility>
#include <vector>

#include "instructor/instructor_server.hpp"
#include "instructor/instructor_server_client.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"

namespace vantorel::vli {

using base::UniqueFd;
using vantorel::link::Op;
using vantorel::records::CommRecordBytes;

void InstructorServer::PublishTo(Client& client, const CommRecordBytes& record) {
  if (!client.shared) return;
  client.shared->Publish({InstructorCore::kId, client.hand_backs, record});
  client.published_hand_backs = client.hand_backs;
}

bool InstructorServer::PublishIfChanged(const CommRecordBytes& record) {
  if (record == published_record_) return false;
  published_record_ = record;
  for (const auto& client : clients_) PublishTo(*client, record);
  return true;
}

void InstructorServer::PublishToAll() {
  PublishIfChanged(vantorel::records::CommRecordToBytes(core_.RecordNow()));
}

void InstructorServer::Publish(Client& handled) {
  const CommRecordBytes record = vantorel::records::CommRecordToBytes(core_.RecordNow());
  if (!PublishIfChanged(record) && handled.hand_backs != handled.published_hand_backs) {
    PublishTo(handled, record);
  }
}

bool InstructorServer::ShareRecord(Client& client) {
  base::Result<vantorel::link::PublishedRecord, std::string> made =
      vantorel::link::PublishedRecord::Create();
  if (!made) {
    // Out of descriptors or memory: the caller goes on without the page.
    const std::vector<uint8_t> refused = vantorel::link::EncodeResponse(Op::kShareRecord, 1, 0, {});
    return send(client.fd.get(), refused.data(), refused.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(refused.size());
  }
  // A second request gives the connection a page anew; the old one ends here.
  client.shared = std::move(made).value();
  PublishTo(client, vantorel::records::CommRecordToBytes(core_.RecordNow()));
  const UniqueFd descriptor = client.shared->TakeDescriptor();
  const std::vector<uint8_t> response = vantorel::link::EncodeResponse(Op::kShareRecord, 0, 0, {});
  return static_cast<bool>(
      vantorel::link::SendWithDescriptor(client.fd.get(), response, descriptor.get()));
}

}  // namespace vantorel::vli
