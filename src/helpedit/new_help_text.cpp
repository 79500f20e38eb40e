#include "helpedit/new_help_text.hpp"

#include <algorithm>
#include <cstddef>

#include "records/record_bytes.hpp"

namespace vantorel::vlu {

using vantorel::records::HelpTextRecord;
using vantorel::records::NewHelpDefaults;

// The defaults are the record's head byte for byte, so MODIFY's changes to
// them reach a new record whatever the fields mean.
static_assert(sizeof(NewHelpDefaults) == offsetof(HelpTextRecord, Lines));

HelpTextRecord NewHelpTextRecord(const vantorel::records::ConfigRecord& config) {
  auto bytes = vantorel::records::RecordBytes(HelpTextRecord{});
  const auto head = vantorel::records::RecordBytes(config.NewHelp);
  std::ranges::copy(head, bytes.begin());
  HelpTextRecord record = vantorel::records::HelpTextRecordFromBytes(bytes);
  record.Lines = kDefaultHelpLines;
  return record;
}

}  // namespace vantorel::vlu
