#pragma once

#include "shell/command.hpp"

namespace vlu {

struct Services;

// The EDIT command: the page choices, then field after field chosen and its
// help text edited, until the user confirms being done; the orderly end
// follows.
class EditCommand : public Command {
 public:
  explicit EditCommand(Services& services) : services_(services) {}
  void Run() override;

 private:
  Services& services_;
};

}  // namespace vlu
