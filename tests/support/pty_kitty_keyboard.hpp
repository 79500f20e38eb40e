#pragma once

#include <string>
#include <vector>

namespace vantorel::test {

// Plays the part of a terminal that speaks the kitty keyboard protocol: it
// watches the program's output byte by byte for the protocol's CSI ... u
// sequences, keeps the stack of pushed flags, and says when a query has to be
// answered. The bytes still go to the emulator as they are (libvterm ignores
// these sequences).
class KittyKeyboardTracker {
 public:
  // Takes one output byte; true when it ends a "CSI ? u" query, whose answer
  // (Reply()) a real terminal sends before it handles anything that follows.
  bool Feed(char byte);

  // The answer to a query: the flags in force, "\x1b[?0u" before any push.
  std::string Reply() const;
  // A push ("CSI > flags u") is still in force: not popped by "CSI < n u".
  bool Pushed() const { return !stack_.empty(); }
  unsigned Flags() const { return stack_.empty() ? unpushed_flags_ : stack_.back(); }

 private:
  enum class State { kGround, kEscape, kCsi };
  // A complete CSI sequence; true when it was the query.
  bool Dispatch(char final_byte);

  State state_ = State::kGround;
  std::string params_;  // parameter and intermediate bytes of the CSI being read
  std::vector<unsigned> stack_;
  unsigned unpushed_flags_ = 0;  // set with "CSI = flags u" while nothing is pushed
};

}  // namespace vantorel::test
