#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vlu {

struct Services;

// One command of the utility (PAGE, EDIT, RAM, MODIFY, the utilities menu).
// It is made with the run's services when its word is dispatched; a command
// that returns is followed by the orderly end.
class Command {
 public:
  virtual ~Command() = default;
  virtual void Run() = 0;
};

using CommandFactory = std::function<std::unique_ptr<Command>(Services&)>;

// The commands by command word; the utilities menu is under the empty word.
// A word with no command here ends the program at the step where that
// command would run.
using CommandTable = std::map<std::string, CommandFactory, std::less<>>;

inline constexpr const char* kUtilitiesMenuWord = "";

// The factory of a command class whose constructor takes the services.
template <typename CommandClass>
CommandFactory MakeCommand() {
  return [](Services& services) { return std::make_unique<CommandClass>(services); };
}

}  // namespace vlu
