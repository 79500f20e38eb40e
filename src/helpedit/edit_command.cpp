#include "helpedit/edit_command.hpp"

#include "helpedit/page_choices.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {

void EditCommand::Run() {
  PageChoices choices(services_);
  choices.BuildPageChoices();
  bool finished = false;
  choices.ChoosePage(services_.run.CurrentPage, finished);
  if (finished) return;
  while (choices.EditCycle()) {
  }
}

}  // namespace vlu
