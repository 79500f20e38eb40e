#include "viewer/edit_at_cursor.hpp"

#include <cstdint>
#include <string>

#include "helpedit/edit_help_file.hpp"
#include "pages/field_hints.hpp"
#include "pages/page_lookup.hpp"
#include "pages/screen_title.hpp"
#include "screen/screen.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {

void EditFieldAtCursor(Services& services) {
  const uint8_t row = services.screen.cursor().Row();
  const uint8_t col = services.screen.cursor().Col();
  ReadScreenTitle(services);
  // A title that matches no slot would leave slot 0, which names no page for
  // the field lookup or the hints; the page being shown stays current.
  if (uint8_t page = 0; FindPageByTitle(services, page)) services.run.CurrentPage = page;
  const std::string name = HelpNameAtCursor(services, row, col);
  services.run.HelpFileName.Assign(name);
  if (name.empty()) {
    ShowFieldHints(services);
    return;
  }
  EditHelpFile(services);
}

}  // namespace vlu
