#include "helpedit/help_text_file.hpp"

#include "helpedit/help_editor_state.hpp"
#include "helpedit/help_text_buffer.hpp"
#include "helpedit/help_text_questions.hpp"
#include "helpedit/new_help_text.hpp"
#include "records/file_trailer.hpp"
#include "records/help_text_record.hpp"
#include "shell/checked_files.hpp"
#include "shell/program_data.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using program_data::kHelpTextAt;
using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpTextRecordLength;

// Reads the file at `path` straight into the run's record and checks it.
// Empty when the record is sound; otherwise what went wrong, as the new-file
// question shows it. The file is closed on every way out.
std::string_view ReadHelpTextFile(CheckedFiles& files, const std::string& path) {
  if (!files.OpenForRead(files.data_file, path)) return kHelpFileNotFound;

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

  const HelpTextRecord record = ReadHelpTextBuffer(files);
  if (!vantorel::records::HasFileSignature(record.Signature)) return kHelpFileGarbled;
  const uint16_t stored = record.CheckSum.Get();
  if (files.FileCheckSum(kHelpTextAt, kHelpTextRecordLength, stored) != stored) {
    return kHelpFileGarbled;
  }
  return {};
}

// The signature and the check sum of the whole record, taken with its own
// check sum word at 0, set in the run's record.
void SealHelpTextBuffer(CheckedFiles& files) {
  HelpTextRecord record = ReadHelpTextBuffer(files);
  vantorel::records::SetFileSignature(record.Signature);
  record.CheckSum.Set(0);
  WriteHelpTextBuffer(files, record);
  record.CheckSum.Set(files.FileCheckSum(kHelpTextAt, kHelpTextRecordLength, 0));
  WriteHelpTextBuffer(files, record);
}

// One attempt at writing the record to `path`: true when the create, the
// whole write and the close all succeeded. DOS writes a created file beside
// the old one and puts it in its place only at a clean close after whole
// writes, so a failed attempt leaves the old file as it was.
bool WriteHelpTextFile(CheckedFiles& files, const std::string& path) {
  if (!files.OpenForWrite(files.data_file, path)) return false;
  SealHelpTextBuffer(files);
  files.transfer_size = kHelpTextRecordLength;
  const bool written =
      files.BlockWriteChecked(files.data_file, kHelpTextAt, files.transfer_size, files.bytes_done);
  // Closed after a short write too, which DOS then drops; after a failed
  // transfer the file is closed already and this close fails as well.
  const bool closed = files.CloseChecked(files.data_file);
  return written && closed;
}

}  // namespace

std::string HelpTextPath(const vantorel::records::ConfigRecord& config,
                         const HelpEditorState& help_editor) {
  std::string path(config.HelpDirectory.View());
  path += help_editor.HelpFileName.View();
  return path;
}

bool LoadHelpText(Services& services, const HelpEditorState& help_editor) {
  const std::string_view problem =
      ReadHelpTextFile(services.files, HelpTextPath(services.config, help_editor));
  if (problem.empty()) return true;
  if (AskToInitialize(services.messages, problem) != 'Y') return false;
  // The whole record is made anew, so nothing a failed read left in it
  // survives; the reserved byte of a new record is 0.
  WriteHelpTextBuffer(services.files, NewHelpTextRecord(services.config));
  return true;
}

void SaveHelpText(Services& services, const HelpEditorState& help_editor) {
  for (bool again = false;; again = true) {
    if (again) PrepareForAnotherTry(services.messages);
    if (WriteHelpTextFile(services.files, HelpTextPath(services.config, help_editor))) return;
    if (AskDiskRetry(services) != 'Y') return;
  }
}

}  // namespace vantorel::vlu
