#pragma once

namespace vantorel::vlu {

// One command of the utility (PAGE, EDIT, RAM, MODIFY, the utilities menu).
// It is made with the run's services, and the state of the subsystems it
// works with, when its word is dispatched; a command that returns is
// followed by the orderly end.
class Command {
 public:
  virtual ~Command() = default;
  virtual void Run() = 0;
};

}  // namespace vantorel::vlu
