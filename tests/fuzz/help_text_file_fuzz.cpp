// The help text file reader on any bytes. A help text file is one record:
// its bytes become the record and the record gives the same bytes back; the
// record is sound exactly when sealing it (signature and check sum) changes
// nothing, and sealing touches nothing but those. vlfile prints a sound
// record in its readable form; what it makes from that text must come back
// from its own printed form byte for byte.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.hpp"
#include "records/help_text_record.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/source_text.hpp"

using namespace vantorel;

namespace {

namespace records = vantorel::records;
using records::HelpTextRecord;
using records::kHelpTextRecordLength;
using test::Require;

// Where the check sum and the signature begin: what sealing may change.
constexpr size_t kSealFrom = offsetof(HelpTextRecord, CheckSum);

void ThroughReadableForm(const HelpTextRecord& record) {
  HelpTextRecord made;
  try {
    made = vlfile::ParseHelpSource(vlfile::PrintHelpSource(record), "fuzz.help");
  } catch (const vlfile::SourceError&) {
    return;  // a record the readable form has no words for (vlfile says so)
  }
  Require(records::IsSoundHelpTextRecord(made), "vlfile makes a sound record");
  HelpTextRecord again;
  try {
    again = vlfile::ParseHelpSource(vlfile::PrintHelpSource(made), "fuzz.help");
  } catch (const vlfile::SourceError&) {
    Require(false, "vlfile reads back the source of a record it made");
  }
  Require(records::HelpTextRecordBytes(again) == records::HelpTextRecordBytes(made),
          "a record vlfile made comes back from its source byte for byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Shorter files are refused before any record is read; bytes after the
  // record are not read.
  if (size < kHelpTextRecordLength) return 0;
  const std::span<const uint8_t, kHelpTextRecordLength> bytes(data, kHelpTextRecordLength);
  const HelpTextRecord record = records::HelpTextRecordFromBytes(bytes);
  const auto back = records::HelpTextRecordBytes(record);
  Require(std::equal(back.begin(), back.end(), bytes.begin()), "the record keeps every byte");

  HelpTextRecord sealed = record;
  records::SealHelpTextRecord(sealed);
  const auto sealed_bytes = records::HelpTextRecordBytes(sealed);
  Require(records::IsSoundHelpTextRecord(sealed), "a sealed record is sound");
  Require(std::equal(sealed_bytes.begin(), sealed_bytes.begin() + kSealFrom, back.begin()),
          "sealing changes only the check sum and the signature");
  Require(records::IsSoundHelpTextRecord(record) == (sealed_bytes == back),
          "a record is sound exactly when sealing changes nothing");

  ThroughReadableForm(sealed);
  return 0;
}
