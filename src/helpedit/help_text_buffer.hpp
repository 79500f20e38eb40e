#pragma once

#include "records/help_text_record.hpp"

namespace vantorel::vlu {

class CheckedFiles;

// The run's one help text record lies in the program's data in the machine's
// memory, where a block read of a help text file puts it and a block write
// takes it from. These copy it out for editing and back again.
[[nodiscard]] vantorel::records::HelpTextRecord ReadHelpTextBuffer(CheckedFiles& files);
void WriteHelpTextBuffer(CheckedFiles& files, const vantorel::records::HelpTextRecord& record);

}  // namespace vantorel::vlu
