#pragma once

namespace vantorel::vlu {

struct HelpEditorState;
struct Services;

// Edits the help text file HelpEditorState::HelpFileName names: loaded (or
// made new, when the user wants it), edited on screen with the resident
// Instructor disabled so that its hot keys stay out of the editor, and
// saved. Nothing happens when the user declines a new file. The editing
// loop of the EDIT command and the page viewer's Alt-E both use it.
void EditHelpFile(Services& services, HelpEditorState& help_editor);

}  // namespace vantorel::vlu
