#pragma once

#include "shell/command.hpp"

namespace vantorel::vlu {

struct Services;

// The RAM command: the help text file of every field of every page copied
// from the disk directory to the RAM directory, the count shown, and the
// program ended. Without a RAM disk it says so and returns to its caller.
class RamCommand : public Command {
 public:
  explicit RamCommand(Services& services);
  void Run() override;

 private:
  Services& services_;
};

}  // namespace vantorel::vlu
