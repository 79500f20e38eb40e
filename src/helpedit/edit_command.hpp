#pragma once

#include "shell/command.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// The EDIT command: the page choices, then field after field chosen and its
// help text edited, until the user confirms being done; the orderly end
// follows.
class EditCommand : public Command {
 public:
  EditCommand(Services& services, PageState& pages, HelpEditorState& help_editor)
      : services_(services), pages_(pages), help_editor_(help_editor) {}
  void Run() override;

 private:
  Services& services_;
  PageState& pages_;
  HelpEditorState& help_editor_;
};

}  // namespace vantorel::vlu
