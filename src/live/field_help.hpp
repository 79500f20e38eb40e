#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"
#include "platform/dos/dos_drives.hpp"
#include "records/comm_record.hpp"
#include "records/help_text_record.hpp"

namespace vantorel::live {

// Why a field has no help to show. The last three are a damaged file, told
// apart as the utility's checks tell them.
enum class HelpFault : uint8_t {
  kNoFile,        // in neither directory
  kUnreadable,    // there, but it could not be read
  kTooShort,      // fewer bytes than one help text record
  kBadSignature,  // not closed by "AXL"
  kBadCheckSum,   // the stored check sum does not verify
};

// The help text record in a file's bytes, checked as the utility checks a
// help file it loads: a whole record (bytes after it are ignored), the
// signature, the check sum (records' own checks).
base::Result<vantorel::records::HelpTextRecord, HelpFault> CheckHelpFile(
    std::span<const uint8_t> bytes);

// The help of field `field` of page `page`: the file the utility names for
// it (records::HelpNameForField) in the RAM directory when it is there,
// else in the disk directory, each directory joined to the name as it
// stands, read through `drives` (dos_host_files.hpp) and checked. A file in
// the RAM directory is the one used, damaged or not.
base::Result<vantorel::records::HelpTextRecord, HelpFault> ReadFieldHelp(
    vpc::DriveTable& drives, const vantorel::records::CommRecord& record, uint8_t page,
    uint8_t field);

}  // namespace vantorel::live
