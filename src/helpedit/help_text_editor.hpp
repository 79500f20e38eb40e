#pragma once

#include "records/help_text_record.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct Services;

// Edits the help of one field on screen, in a window at the record's place
// (moved in just enough to lie whole on the screen) and in its colours, as
// the Instructor will show it: ten lines of 60 columns, line by line, until
// Alt-X; then the colour dialog. On return the record holds the edited
// lines, LineCount, the place the window was shown at, its size and the
// chosen colours, and the screen is as before. A window the stack refuses
// leaves the record as it was but for the window's size. The key that ended
// the last line edit stays in `help_editor` for the next call.
void EditHelpText(Services& services, HelpEditorState& help_editor,
                  vantorel::records::HelpTextRecord& record);

}  // namespace vantorel::vlu
