// Finding the configuration record in a program file's bytes. Only the last
// 2,204 bytes count: the whole file and its end give the same record, and
// so does the file behind more bytes. A record found is a whole record of
// the file's bytes that starts with the marker, and the first such place.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_check.hpp"
#include "records/config_record.hpp"
#include "records/program_file_config.hpp"

using namespace vantorel;

namespace {

namespace records = vantorel::records;
using records::kConfigRecordLength;
using records::kConfigSearchSpan;
using test::Require;

bool SameRecord(const std::optional<records::ConfigRecord>& a,
                const std::optional<records::ConfigRecord>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || records::ConfigRecordBytes(*a) == records::ConfigRecordBytes(*b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto found = records::ProgramFileConfigIn(file);
  const std::span<const uint8_t> end = file.last(std::min(size, kConfigSearchSpan));
  Require(SameRecord(found, records::ProgramFileConfigIn(end)), "only the file's end counts");
  std::vector<uint8_t> longer(kConfigSearchSpan, 0x90);
  longer.insert(longer.end(), file.begin(), file.end());
  Require(SameRecord(found, records::ProgramFileConfigIn(longer)),
          "bytes before the file's end change nothing");
  if (!found) return 0;

  const auto record = records::ConfigRecordBytes(*found);
  const auto marker = records::ConfigRecordBytes(records::DeliveredConfigRecord());
  Require(std::equal(marker.begin(), marker.begin() + 6, record.begin()),
          "a record found starts with the marker");
  const auto at = std::search(end.begin(), end.end(), record.begin(), record.end());
  Require(at != end.end(), "a record found is the file's own bytes");
  const auto first_marker = std::search(end.begin(), end.end(), marker.begin(), marker.begin() + 6);
  Require(first_marker == at, "the record is found at the first marker");
  return 0;
}
