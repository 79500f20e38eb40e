#pragma once

#include <string>
#include <utility>

#include "platform/terminal/term_string.hpp"

namespace vantorel::vpc::term {

// A parameterised string of the terminal's description (cup, setaf): a
// terminfo template, expanded with up to three numbers and then sent as a
// TermString is, padding and all.
class TermTemplate {
 public:
  TermTemplate() = default;
  explicit TermTemplate(std::string text) : text_(std::move(text)) {}

  // The terminal lacks the capability.
  bool empty() const { return text_.empty(); }
  void AppendTo(std::string& out, int p1 = 0, int p2 = 0, int p3 = 0) const;
  std::string Bytes(int p1 = 0, int p2 = 0, int p3 = 0) const;
  // The string the numbers make, to be sent later.
  TermString Expand(int p1 = 0, int p2 = 0, int p3 = 0) const;

 private:
  std::string text_;
};

}  // namespace vantorel::vpc::term
