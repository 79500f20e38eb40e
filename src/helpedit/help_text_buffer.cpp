/*
 * Converts the help text record between its block of bytes in the program's data and a separate
 * structure. Changes to the structure reach that block only through WriteHelpTextBuffer, so it
 * must run before the block is saved.
 */
#include "helpedit/help_text_buffer.hpp"

#include <algorithm>

#include "shell/checked_files.hpp"
#include "shell/program_data.hpp"

namespace vantorel::vlu {

using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpTextRecordLength;

HelpTextRecord ReadHelpTextBuffer(CheckedFiles& files) {
  return vantorel::records::HelpTextRecordFromBytes(
      files.BufferBytes(program_data::kHelpTextAt, kHelpTextRecordLength)
          .first<kHelpTextRecordLength>());
}

void WriteHelpTextBuffer(CheckedFiles& files, const HelpTextRecord& record) {
  const auto bytes = vantorel::records::HelpTextRecordBytes(record);
  std::ranges::copy(bytes,
                    files.BufferBytes(program_data::kHelpTextAt, kHelpTextRecordLength).begin());
}

}  // namespace vantorel::vlu
