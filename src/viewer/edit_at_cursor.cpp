#include "viewer/edit_at_cursor.hpp"

#include <cstdint>
#include <string>

#include "helpedit/edit_help_file.hpp"
#include "helpedit/help_editor_state.hpp"
#include "pages/field_hints.hpp"
#include "pages/page_lookup.hpp"
#include "pages/page_state.hpp"
#include "pages/screen_title.hpp"
#include "screen/screen.hpp"
#include "shell/instructor_link.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {

void EditFieldAtCursor(Services& services, PageState& pages, HelpEditorState& help_editor) {
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  const uint8_t row = services.screen.cursor().Row();
  const uint8_t col = services.screen.cursor().Col();
  ReadScreenTitle(services.screen, record, pages);
  // A title that matches no slot would leave slot 0, which names no page for
  // the field lookup or the hints; the page being shown stays current.
  if (uint8_t page = 0; FindPageByTitle(record, pages, page)) pages.CurrentPage = page;
  const std::string name = HelpNameAtCursor(record, pages, row, col);
  help_editor.HelpFileName.Assign(name);
  if (name.empty()) {
    ShowFieldHints(services, pages);
    return;
  }
  EditHelpFile(services, help_editor);
}

}  // namespace vantorel::vlu
