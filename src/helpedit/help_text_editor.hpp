#pragma once

#include "records/help_text_record.hpp"

namespace vlu {

struct Services;

// Edits the help of one field on screen, in a window at the record's place
// and in its colours, as the Instructor will show it: ten lines of 60
// columns, line by line, until Alt-X; then the colour dialog. On return the
// record holds the edited lines, LineCount, the window's place and size and
// the chosen colours, and the screen is as before. The key that ended the
// last line edit stays on the run state for the next call.
void EditHelpText(Services& services, vantorel::records::HelpTextRecord& record);

}  // namespace vlu
