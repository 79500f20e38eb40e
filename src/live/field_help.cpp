/*
 * Loads and verifies the help text of one field. ReadFieldHelp builds the file name, tries the two
 * directories in order and hands the first bytes it gets to CheckHelpFile, whose verdict is final.
 */
#include "live/field_help.hpp"

#include <vector>

#include "live/dos_host_files.hpp"
#include "records/file_trailer.hpp"
#include "records/page_table.hpp"

namespace vantorel::live {

using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpTextRecordLength;

base::Result<HelpTextRecord, HelpFault> CheckHelpFile(std::span<const uint8_t> bytes) {
  // The size must be tested first, because taking a fixed-length front of a shorter span is
  // undefined.
  if (bytes.size() < kHelpTextRecordLength) return base::Fail(HelpFault::kTooShort);
  const HelpTextRecord record =
      vantorel::records::HelpTextRecordFromBytes(bytes.first<kHelpTextRecordLength>());
  // The order of the checks decides the fault: a file failing both is reported for its signature.
  if (!vantorel::records::HasFileSignature(record.Signature)) {
    return base::Fail(HelpFault::kBadSignature);
  }
  if (vantorel::records::HelpTextCheckSum(record) != record.CheckSum.Get()) {
    return base::Fail(HelpFault::kBadCheckSum);
  }
  return record;
}

base::Result<HelpTextRecord, HelpFault> ReadFieldHelp(vpc::DriveTable& drives,
                                                      const vantorel::records::CommRecord& record,
                                                      uint8_t page, uint8_t field) {
  // A slot without a page and a number of no field have no help file.
  if (record.Page(page).PageTitle.Empty() || field < 1 ||
      field > vantorel::records::kFieldsPerPage) {
    return base::Fail(HelpFault::kNoFile);
  }
  const std::string name = vantorel::records::HelpNameForField(record, page, field);
  for (const auto& directory : {record.RamDirectory, record.DiskDirectory}) {
    std::string path(directory.View());
    path += name;
    // Reading stops at one record's length, so a longer file still passes the size check.
    const base::Result<std::vector<uint8_t>, DosReadFault> bytes =
        ReadDosFile(drives, path, kHelpTextRecordLength);
    if (bytes) return CheckHelpFile(*bytes);
    // Only kNoFile moves on to the next directory; an unreadable RAM copy ends the search.
    if (bytes.error() == DosReadFault::kUnreadable) return base::Fail(HelpFault::kUnreadable);
  }
  return base::Fail(HelpFault::kNoFile);
}

}  // namespace vantorel::live
