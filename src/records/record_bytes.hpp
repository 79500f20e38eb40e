#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace vantorel::records {

// A record's bytes as files, program files and the Instructor's link carry
// them, and a record from such bytes. Records are byte arrays at heart (no
// padding, alignment 1), so the bytes are the record's own memory.
template <typename Record>
std::array<uint8_t, sizeof(Record)> RecordBytes(const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  std::array<uint8_t, sizeof(Record)> bytes{};
  std::memcpy(bytes.data(), &record, sizeof(Record));
  return bytes;
}

template <typename Record>
Record RecordFromBytes(std::span<const uint8_t, sizeof(Record)> bytes) {
  static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
  Record record;
  std::memcpy(&record, bytes.data(), sizeof(Record));
  return record;
}

}  // namespace vantorel::records
