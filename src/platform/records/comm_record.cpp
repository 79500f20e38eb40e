/*
 * Turns a CommRecord into bytes and back by copying it just as it lies in memory.
 */
#include "platform/records/comm_record.hpp"

#include <cstring>
#include <type_traits>

namespace vpc::records {

// memcpy is defined only for trivially copyable types.
static_assert(std::is_trivially_copyable_v<CommRecord>);

CommRecordBytes CommRecordToBytes(const CommRecord& record) {
  CommRecordBytes bytes{};
  std::memcpy(bytes.data(), &record, kCommRecordLength);
  return bytes;
}

CommRecord CommRecordFromBytes(std::span<const uint8_t, kCommRecordLength> bytes) {
  CommRecord record;
  std::memcpy(&record, bytes.data(), kCommRecordLength);
  return record;
}

}  // namespace vpc::records
