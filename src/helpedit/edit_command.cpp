#include "helpedit/edit_command.hpp"

#include "helpedit/page_choices.hpp"

namespace vlu {

void EditCommand::Run() {
  PageChoices choices(services_);
  choices.BuildPageChoices();
  choices.EditHelpFiles();
}

}  // namespace vlu
