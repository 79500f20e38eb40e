/*
 * Carries out EDIT with a PageChoices that lasts for one run only.
 */
#include "helpedit/edit_command.hpp"

#include "helpedit/page_choices.hpp"

namespace vantorel::vlu {

void EditCommand::Run() {
  PageChoices choices(services_, pages_, help_editor_);
  choices.BuildPageChoices();
  choices.EditHelpFiles();
}

}  // namespace vantorel::vlu
