#include "records/help_text_record.hpp"

namespace vantorel::records {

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

}  // namespace vantorel::records
