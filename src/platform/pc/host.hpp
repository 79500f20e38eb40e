#pragma once

#include <cstdint>

namespace vantorel::vpc {

class Pc;

// Thrown out of Poll or Sleep when the world outside ends the program (a
// signal that ends it, the terminal gone). It unwinds the program like its
// own end does, so that whatever it holds is given back on the way, and
// tells the front-end how the process is then to end.
struct HostEnd {
  int signal = 0;
};

// The world outside the virtual PC, as a front-end supplies it: a clock and
// the input that arrives from the user. The machine asks it for the time at
// each service point, lets it deliver pending input without blocking, and
// asks it to sleep when the program polls and finds nothing new.
class Host {
 public:
  virtual ~Host() = default;

  // Microseconds since the machine was switched on.
  virtual int64_t NowMicros() = 0;
  // Ticks since midnight when the machine was switched on (0 .. 1,573,039).
  virtual uint32_t TicksAtStart() = 0;
  // Deliver input that has arrived, without blocking.
  virtual void Poll(Pc& pc) = 0;
  // The deadline of a sleep that only new input ends: the program waits for
  // input and watches no clock.
  static constexpr int64_t kUntilInput = INT64_MAX;

  // Block until `deadline_micros`, or return early once new input has been
  // delivered to the machine. The front-end may also return at a deadline of
  // its own (a blink phase, a key's synthesised release); the machine polls
  // again and sleeps anew. Before it blocks, a host shows the program's
  // frame where it has a screen and then runs the machine's put-off work
  // (Pc::RunBeforeSleep).
  virtual void Sleep(Pc& pc, int64_t deadline_micros) = 0;
};

}  // namespace vantorel::vpc
