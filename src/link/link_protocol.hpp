#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/comm_record.hpp"
#include "records/le_word.hpp"

namespace vantorel::link {

// The messages between the multiplex interface's client side and the
// resident Instructor over its socket. Every request is an 8-byte header and
// a payload whose length the operation fixes; every response a 10-byte
// header and a payload. Anything else is malformed and ends the connection.
enum class Op : uint8_t {
  kInstallCheck = 0x00,  // payload: the 8-byte identity; answer AX FFFFh and CX the identifier
  kEnable = 0x10,
  kDisable = 0x11,
  kCallUser = 0x20,  // payload: the communication record, answered with the record
  // The second call of a record exchange whose first the caller answered
  // from the shared record: payload the record handed back, and no answer.
  kHandBack = 0x21,
  // Asks for this connection's shared record: answered AX 0 with the memory
  // file's descriptor sent along the header, or AX 1 and none.
  kShareRecord = 0x22,
  // The resident program's own control, for its command line.
  kStatus = 0x80,  // answered with the status text
  kStop = 0x81,
  kReload = 0x82,  // answered with a message: what was loaded, or why not
  kSignal = 0x83,
};

inline constexpr std::array<uint8_t, 2> kMagic = {'V', 'L'};
inline constexpr uint8_t kVersion = 1;

struct RequestHeader {
  std::array<uint8_t, 2> magic = kMagic;
  uint8_t version = kVersion;
  uint8_t op = 0;
  records::LeWord cx;
  records::LeWord length;
};
static_assert(sizeof(RequestHeader) == 8);

struct ResponseHeader {
  std::array<uint8_t, 2> magic = kMagic;
  uint8_t version = kVersion;
  uint8_t op = 0;
  records::LeWord ax;
  records::LeWord cx;
  records::LeWord length;
};
static_assert(sizeof(ResponseHeader) == 10);

inline constexpr size_t kMaxRequestPayload = records::kCommRecordLength;
inline constexpr size_t kMaxResponsePayload = 16384;

// The payload length a request must carry, or nothing when the header is
// not a request of this protocol.
std::optional<size_t> RequestPayloadLength(const RequestHeader& header);
// The same for a response to `op`; nothing for kHandBack, which has none.
std::optional<size_t> ResponsePayloadLength(const ResponseHeader& header, Op op);

std::vector<uint8_t> EncodeRequest(Op op, uint16_t cx, std::span<const uint8_t> payload);
std::vector<uint8_t> EncodeResponse(Op op, uint16_t ax, uint16_t cx,
                                    std::span<const uint8_t> payload);

template <typename Header>
Header HeaderFromBytes(std::span<const uint8_t, sizeof(Header)> bytes) {
  Header header;
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(&header));
  return header;
}

}  // namespace vantorel::link
