#pragma once

#include <string>

namespace vantorel::test {

// Plays the part of a terminal that resizes its window when asked: it
// watches the program's output byte by byte for xterm's "CSI 8 ; rows ;
// columns t" and says when one has ended. libvterm ignores the sequence.
class WindowSizeRequestTracker {
 public:
  // Takes one output byte; true when it ends a size request (columns(), rows()).
  bool Feed(char byte);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  enum class State { kGround, kEscape, kCsi };
  bool Dispatch();

  State state_ = State::kGround;
  std::string params_;  // parameter and intermediate bytes of the CSI being read
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace vantorel::test
