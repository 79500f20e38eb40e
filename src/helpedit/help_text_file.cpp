#include "helpedit/help_text_file.hpp"

#include "helpedit/help_text_buffer.hpp"
#include "helpedit/help_text_questions.hpp"
#include "helpedit/new_help_text.hpp"
#include "records/file_trailer.hpp"
#include "records/help_text_record.hpp"
#include "shell/checked_files.hpp"
#include "shell/program_data.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {
namespace {

using program_data::kHelpTextAt;
using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpTextRecordLength;

// Reads the file straight into the run's record and checks it. Empty when
// the record is sound; otherwise what went wrong, as the new-file question
// shows it. The file is closed on every way out.
std::string_view ReadHelpTextFile(Services& services) {
  CheckedFiles& files = services.files;
  if (!files.OpenForRead(files.data_file, HelpTextPath(services))) return kHelpFileNotFound;

  // A longer file is accepted: only the first record counts.
  files.transfer_size = kHelpTextRecordLength;
  const bool read =
      files.BlockReadChecked(files.data_file, kHelpTextAt, files.transfer_size, files.bytes_done) &&
      files.bytes_done == files.transfer_size;
  if (!read) {
    // A failed transfer has closed the file already; a short one has not,
    // and it must not hold a handle for the rest of the run.
    if (files.data_file.open) static_cast<void>(files.CloseChecked(files.data_file));
    return kHelpFileReadError;
  }
  if (!files.CloseChecked(files.data_file)) return kHelpFileReadError;

  const HelpTextRecord record = ReadHelpTextBuffer(services);
  if (!vantorel::records::HasFileSignature(record.Signature)) return kHelpFileGarbled;
  const uint16_t stored = record.CheckSum.Get();
  if (files.FileCheckSum(kHelpTextAt, kHelpTextRecordLength, stored) != stored) {
    return kHelpFileGarbled;
  }
  return {};
}

// The signature and the check sum of the whole record, taken with its own
// check sum word at 0, set in the run's record.
void SealHelpTextBuffer(Services& services) {
  HelpTextRecord record = ReadHelpTextBuffer(services);
  vantorel::records::SetFileSignature(record.Signature);
  record.CheckSum.Set(0);
  WriteHelpTextBuffer(services, record);
  record.CheckSum.Set(services.files.FileCheckSum(kHelpTextAt, kHelpTextRecordLength, 0));
  WriteHelpTextBuffer(services, record);
}

// One attempt at writing the record: true when the create, the whole write
// and the close all succeeded. DOS writes a created file beside the old one
// and puts it in its place only at a clean close after whole writes, so a
// failed attempt leaves the old file as it was.
bool WriteHelpTextFile(Services& services) {
  CheckedFiles& files = services.files;
  if (!files.OpenForWrite(files.data_file, HelpTextPath(services))) return false;
  SealHelpTextBuffer(services);
  files.transfer_size = kHelpTextRecordLength;
  const bool written =
      files.BlockWriteChecked(files.data_file, kHelpTextAt, files.transfer_size, files.bytes_done);
  // Closed after a short write too, which DOS then drops; after a failed
  // transfer the file is closed already and this close fails as well.
  const bool closed = files.CloseChecked(files.data_file);
  return written && closed;
}

}  // namespace

std::string HelpTextPath(Services& services) {
  std::string path(services.config.HelpDirectory.View());
  path += services.run.HelpFileName.View();
  return path;
}

bool LoadHelpText(Services& services) {
  const std::string_view problem = ReadHelpTextFile(services);
  if (problem.empty()) return true;
  if (AskToInitialize(services, problem) != 'Y') return false;
  // The whole record is made anew, so nothing a failed read left in it
  // survives; the reserved byte of a new record is 0.
  WriteHelpTextBuffer(services, NewHelpTextRecord(services.config));
  return true;
}

void SaveHelpText(Services& services) {
  for (bool again = false;; again = true) {
    if (again) PrepareForAnotherTry(services);
    if (WriteHelpTextFile(services)) return;
    if (AskDiskRetry(services) != 'Y') return;
  }
}

}  // namespace vlu
