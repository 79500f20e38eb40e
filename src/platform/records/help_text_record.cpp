#include "platform/records/help_text_record.hpp"

#include <cstring>

namespace vpc::records {

std::array<uint8_t, kHelpTextRecordLength> HelpTextRecordBytes(const HelpTextRecord& record) {
  std::array<uint8_t, kHelpTextRecordLength> bytes{};
  std::memcpy(bytes.data(), &record, kHelpTextRecordLength);
  return bytes;
}

HelpTextRecord HelpTextRecordFromBytes(std::span<const uint8_t, kHelpTextRecordLength> bytes) {
  HelpTextRecord record;
  std::memcpy(&record, bytes.data(), kHelpTextRecordLength);
  return record;
}

uint16_t HelpTextCheckSum(const HelpTextRecord& record) {
  // Summing everything and then taking the stored word's two bytes off again
  // gives the same answer whatever the stored word holds.
  uint16_t sum = 0;
  for (uint8_t b : HelpTextRecordBytes(record)) sum = static_cast<uint16_t>(sum + b);
  sum = static_cast<uint16_t>(sum - record.CheckSum.bytes[0] - record.CheckSum.bytes[1]);
  return sum;
}

void SealHelpTextRecord(HelpTextRecord& record) {
  SetFileSignature(record.Signature);
  record.CheckSum.Set(HelpTextCheckSum(record));
}

bool IsSoundHelpTextRecord(const HelpTextRecord& record) {
  return HasFileSignature(record.Signature) && HelpTextCheckSum(record) == record.CheckSum.Get();
}

}  // namespace vpc::records
