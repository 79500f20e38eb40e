#pragma once

#include <string>
#include <utility>

namespace vantorel::vpc::term {

// A string of the terminal's description, ready to send. It may hold
// padding ($<5>), which only terminfo's output routine knows how to send,
// so its text is never appended as it is: AppendTo and Bytes give the
// bytes that go to the terminal.
class TermString {
 public:
  TermString() = default;
  explicit TermString(std::string text) : text_(std::move(text)) {}

  // The terminal lacks the capability.
  bool empty() const { return text_.empty(); }
  void AppendTo(std::string& out) const;
  std::string Bytes() const;

 private:
  std::string text_;
};

}  // namespace vantorel::vpc::term
