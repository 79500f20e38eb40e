/*
 * Checks the headers of the link's messages and turns outgoing messages into bytes. A receiver
 * passes a header to one of the two length functions, which either refuses it or tells how many
 * payload bytes belong to it; a sender gets header and payload back as one block. Nothing is kept
 * between calls. Limits are applied on the checking side alone: the encoders write whatever
 * operation and payload they are given.
 */
#include "link/link_protocol.hpp"

#include <cstring>
#include <type_traits>

#include "link/resident_handler.hpp"

namespace vantorel::link {
namespace {

// Encode and HeaderFromBytes copy headers as raw bytes, which is defined only for trivially
// copyable types.
static_assert(std::is_trivially_copyable_v<RequestHeader>);
static_assert(std::is_trivially_copyable_v<ResponseHeader>);

// An operation added to Op has to be listed here too, or RequestPayloadLength refuses its
// requests.
bool KnownOp(uint8_t op) {
  switch (static_cast<Op>(op)) {
    case Op::kInstallCheck:
    case Op::kEnable:
    case Op::kDisable:
    case Op::kCallUser:
    case Op::kHandBack:
    case Op::kShareRecord:
    case Op::kStatus:
    case Op::kStop:
    case Op::kReload:
    case Op::kSignal:
      return true;
  }
  return false;
}

template <typename Header>
std::vector<uint8_t> Encode(const Header& header, std::span<const uint8_t> payload) {
  std::vector<uint8_t> bytes(sizeof(Header) + payload.size());
  std::memcpy(bytes.data(), &header, sizeof(Header));
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!payload.empty()) std::memcpy(bytes.data() + sizeof(Header), payload.data(), payload.size());
  return bytes;
}

}  // namespace

std::optional<size_t> RequestPayloadLength(const RequestHeader& header) {
  if (header.magic != kMagic || header.version != kVersion || !KnownOp(header.op)) {
    return std::nullopt;
  }
  // Operations not named below keep 0, so a kEnable request that announces one byte is refused.
  size_t expected = 0;
  if (header.op == static_cast<uint8_t>(Op::kInstallCheck)) expected = multiplex::kIdentityLength;
  if (header.op == static_cast<uint8_t>(Op::kCallUser) ||
      header.op == static_cast<uint8_t>(Op::kHandBack)) {
    expected = records::kCommRecordLength;
  }
  if (header.length.Get() != expected) return std::nullopt;
  return expected;
}

std::optional<size_t> ResponsePayloadLength(const ResponseHeader& header, Op op) {
  if (header.magic != kMagic || header.version != kVersion ||
      header.op != static_cast<uint8_t>(op)) {
    return std::nullopt;
  }
  const size_t length = header.length.Get();
  switch (op) {
    case Op::kCallUser:
      // A refused call carries no record.
      if (length != 0 && length != records::kCommRecordLength) return std::nullopt;
      break;
    case Op::kHandBack:
      return std::nullopt;
    case Op::kInstallCheck:
    case Op::kEnable:
    case Op::kDisable:
    case Op::kShareRecord:
    case Op::kStop:
    case Op::kSignal:
      if (length != 0) return std::nullopt;
      break;
    case Op::kStatus:
    case Op::kReload:
      // The text may have any length up to the limit: 16384 passes, 16385 is refused.
      if (length > kMaxResponsePayload) return std::nullopt;
      break;
  }
  return length;
}

std::vector<uint8_t> EncodeRequest(Op op, uint16_t cx, std::span<const uint8_t> payload) {
  RequestHeader header;
  header.op = static_cast<uint8_t>(op);
  header.cx.Set(cx);
  header.length.Set(static_cast<uint16_t>(payload.size()));
  return Encode(header, payload);
}

std::vector<uint8_t> EncodeResponse(Op op, uint16_t ax, uint16_t cx,
                                    std::span<const uint8_t> payload) {
  ResponseHeader header;
  header.op = static_cast<uint8_t>(op);
  header.ax.Set(ax);
  header.cx.Set(cx);
  // The cast keeps the low 16 bits; the longest payload ResponsePayloadLength accepts fits in
  // them.
  header.length.Set(static_cast<uint16_t>(payload.size()));
  return Encode(header, payload);
}

}  // namespace vantorel::link
