#include "platform/runtime/command_tail.hpp"

#include "platform/pc/cp437.hpp"

namespace vantorel::vpc {

std::string CommandTail(const std::vector<std::string>& host_args) {
  std::string tail;
  for (const std::string& arg : host_args) {
    tail += ' ';
    // Turned one by one, so that a broken character at an argument's end
    // cannot take the blank after it.
    tail += Utf8ToCp437(arg);
    if (tail.size() >= kCommandTailCapacity) break;
  }
  // One byte a character now: the cut falls between characters.
  if (tail.size() > kCommandTailCapacity) tail.resize(kCommandTailCapacity);
  return tail;
}

}  // namespace vantorel::vpc
