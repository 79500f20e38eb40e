#include "ramcopy/copy_help_file.hpp"

#include <algorithm>
#include <string>

#include "ramcopy/ram_error.hpp"
#include "records/help_text_record.hpp"
#include "records/page_table.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/program_data.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using program_data::kHelpTextAt;
using vantorel::records::kHelpTextRecordLength;

constexpr uint8_t kBlank = 0x20;

// Ends the copy of a file that failed part-way. A short transfer leaves the
// file open, and it is closed before the end: a source so gives its handle
// back, and a target being written, closed after an incomplete write, is
// dropped by DOS, which keeps the file it would have replaced. After a
// failed transfer the file is closed already.
[[noreturn]] void TransferFailed(Services& services) {
  CheckedFiles& files = services.files;
  if (files.data_file.open) static_cast<void>(files.CloseChecked(files.data_file));
  RamError(services.messages, services.end, kRamTransferError);
}

}  // namespace

bool CopyHelpFile(Services& services, uint8_t page, uint8_t field,
                  std::string_view target_directory) {
  CheckedFiles& files = services.files;
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  const std::string name =
      vantorel::records::HelpNameForField(services.instructor.CommRecord, page, field);

  std::string source(record.DiskDirectory.View());
  source += name;
  if (!files.OpenForRead(files.data_file, source)) return false;

  // Blanked first, so that nothing of the file read before can reach this copy.
  std::ranges::fill(files.BufferBytes(kHelpTextAt, kHelpTextRecordLength), kBlank);
  files.transfer_size = kHelpTextRecordLength;
  if (!files.BlockReadChecked(files.data_file, kHelpTextAt, files.transfer_size,
                              files.bytes_done) ||
      files.bytes_done != files.transfer_size) {
    TransferFailed(services);
  }
  if (!files.CloseChecked(files.data_file)) TransferFailed(services);

  std::string target(target_directory);
  target += name;
  if (!files.OpenForWrite(files.data_file, target)) TransferFailed(services);
  files.transfer_size = kHelpTextRecordLength;
  if (!files.BlockWriteChecked(files.data_file, kHelpTextAt, files.transfer_size,
                               files.bytes_done)) {
    TransferFailed(services);
  }
  if (!files.CloseChecked(files.data_file)) TransferFailed(services);
  return true;
}

}  // namespace vantorel::vlu
