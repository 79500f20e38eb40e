#pragma once

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// Alt-E in the viewer: the page whose title stands on the screen becomes
// the current page, and the help text of the field under the cursor is
// edited (loaded or made new, edited with the Instructor disabled, saved).
// With no field exactly at the cursor the field hints show where help can
// be edited. A title on the screen that names no page slot leaves the page
// the viewer is showing as the current page. The cursor is not moved back
// afterwards.
void EditFieldAtCursor(Services& services, PageState& pages, HelpEditorState& help_editor);

}  // namespace vantorel::vlu
