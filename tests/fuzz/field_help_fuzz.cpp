// The hosted application's check of a help file on any bytes: it takes the
// file exactly when the utility would (a whole record, the signature, the
// check sum of records), tells a damaged one by what is wrong, and answers
// the record the file's first bytes hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz_check.hpp"
#include "live/field_help.hpp"
#include "records/help_text_record.hpp"

using namespace vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using test::Require;
  using vantorel::records::kHelpTextRecordLength;
  const std::span<const uint8_t> bytes(data, size);
  const auto checked = live::CheckHelpFile(bytes);
  if (size < kHelpTextRecordLength) {
    Require(!checked && checked.error() == live::HelpFault::kTooShort,
            "a file shorter than a record is too short");
    return 0;
  }
  const auto record =
      vantorel::records::HelpTextRecordFromBytes(bytes.first<kHelpTextRecordLength>());
  const bool sound = vantorel::records::IsSoundHelpTextRecord(record);
  Require(checked.has_value() == sound, "a file is taken exactly when its record is sound");
  if (checked) {
    const auto back = vantorel::records::HelpTextRecordBytes(*checked);
    Require(std::memcmp(back.data(), data, kHelpTextRecordLength) == 0,
            "the record is the file's first bytes");
  } else {
    Require(checked.error() == live::HelpFault::kBadSignature ||
                checked.error() == live::HelpFault::kBadCheckSum,
            "a whole record that is not sound has a bad signature or check sum");
  }
  return 0;
}
