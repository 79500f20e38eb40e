#pragma once

#include <functional>
#include <utility>

#include "shell/command.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// A command that runs `body` and returns, as a command that is done does:
// a flow test puts it under a word to see what the start-up hands on.
class ProbeCommand : public Command {
 public:
  explicit ProbeCommand(std::function<void()> body) : body_(std::move(body)) {}
  void Run() override { body_(); }

 private:
  std::function<void()> body_;
};

}  // namespace vantorel::test
