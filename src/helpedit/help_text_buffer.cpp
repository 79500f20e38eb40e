#include "helpedit/help_text_buffer.hpp"

#include <algorithm>

#include "shell/checked_files.hpp"
#include "shell/program_data.hpp"
#include "shell/services.hpp"

namespace vlu {

using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpTextRecordLength;

HelpTextRecord ReadHelpTextBuffer(Services& services) {
  return vantorel::records::HelpTextRecordFromBytes(
      services.files.BufferBytes(program_data::kHelpTextAt, kHelpTextRecordLength)
          .first<kHelpTextRecordLength>());
}

void WriteHelpTextBuffer(Services& services, const HelpTextRecord& record) {
  const auto bytes = vantorel::records::HelpTextRecordBytes(record);
  std::ranges::copy(
      bytes, services.files.BufferBytes(program_data::kHelpTextAt, kHelpTextRecordLength).begin());
}

}  // namespace vlu
