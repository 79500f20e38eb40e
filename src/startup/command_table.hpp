#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "shell/command.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// What the run makes a command with: its services, and the state the page
// viewer and the help editor keep from one command to the next. All three
// are owned by the run (Utility).
struct CommandContext {
  Services& services;
  PageState& pages;
  HelpEditorState& help_editor;
};

using CommandFactory = std::function<std::unique_ptr<Command>(const CommandContext&)>;

// The commands by command word; the utilities menu is under the empty word.
// A word with no command here ends the program at the step where that
// command would run.
using CommandTable = std::map<std::string, CommandFactory, std::less<>>;

inline constexpr const char* kUtilitiesMenuWord = "";

// The factory of a command class whose constructor takes the services, and
// the page viewer's and the help editor's state where it works with them.
template <typename CommandClass>
CommandFactory MakeCommand() {
  return [](const CommandContext& run) -> std::unique_ptr<Command> {
    if constexpr (std::is_constructible_v<CommandClass, Services&, PageState&, HelpEditorState&>) {
      return std::make_unique<CommandClass>(run.services, run.pages, run.help_editor);
    } else {
      return std::make_unique<CommandClass>(run.services);
    }
  };
}

}  // namespace vantorel::vlu
