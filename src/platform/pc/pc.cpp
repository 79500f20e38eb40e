#include "platform/pc/pc.hpp"

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {
namespace {

// Waiting. A DOS program waits by polling: it asks for a key, reads the tick
// counter or reads a port again and again. The machine counts polls that
// find nothing new, and once a program has made this many in a row with
// nothing new in between, it is taken to be waiting and the machine sleeps
// until the next tick or new input. A poll always answers with what was
// there when it was made; the sleep comes after it, so what arrives during
// the sleep is seen at the next poll (a flush loop never swallows a key that
// came in while it slept, and a tick count taken as a starting mark is the
// one that stood when it was read). Sleeping only after several empty polls
// keeps a program that polls the keyboard once per timed frame from losing
// a tick per frame.
//
// How long it sleeps depends on whether the program watches the clock. The
// first sleep after new input, and every sleep of a program that has read
// the tick counter since the machine last woke, ends at the next tick, as a
// program timing something needs. A program that has slept through a whole
// tick and still has not read the counter (it waits for a key, or for
// keyboard port 60h to change) is woken only by new input, so a waiting
// screen costs nothing while nothing happens. That first sleep is kept to a
// tick because a program that has just taken a key may still be busy (a
// flush, a redraw) and polls on the way: a key the user types later must
// not arrive in the middle of that, where a flush would swallow it. The
// counter is kept from the host's clock, so whenever the program does read
// it, it reads the tick that stands then.
constexpr int kEmptyPollsBeforeSleep = 4;

}  // namespace

Pc::Pc(MachineProfile profile, Host& host)
    : profile_(std::move(profile)),
      host_(host),
      cpu_(profile_.cpu),
      timer_(memory_, host.TicksAtStart()),
      video_(memory_, interrupts_, profile_, speaker_, host),
      keyboard_(*this) {
  PowerOn();
}

Pc::~Pc() = default;

void Pc::PowerOn() {
  memory_.Raw(bda::kModelByte, 1)[0] = profile_.model_byte;
  video_.PowerOn();
  keyboard_.PowerOn();
  video_.Install();
  keyboard_.Install();
  memory_.AddWatch(bda::kTickCount, bda::kTickCount, [this](uint32_t, bool write) {
    if (!write) OnTickRead();
  });
  if (profile_.snow && profile_.columns == 80) {
    memory_.AddWatch(memory_map::kColourVideo, memory_map::kVideoEnd - 1, [this](uint32_t, bool) {
      if (retrace_.Displaying()) ++snow_accesses_;
    });
  }
}

void Pc::Service() {
  if (InHardwareInterrupt()) return;
  host_.Poll(*this);
  timer_.Sync(host_.NowMicros());
}

void Pc::Int(uint8_t vector, Registers& regs) {
  Service();
  interrupts_.Call(vector, regs);
}

void Pc::RaiseHardware(uint8_t vector) {
  ++hardware_depth_;
  Registers regs;
  try {
    interrupts_.Call(vector, regs);
  } catch (...) {
    --hardware_depth_;
    throw;
  }
  --hardware_depth_;
}

uint8_t Pc::In(uint16_t port) {
  switch (port) {
    case 0x3DA:
      // Answered by the adapter alone: retrace waits read it thousands of
      // times, and they are not waits for the user.
      // In mode 7 the adapter (MDA, or an EGA driving a monochrome display)
      // answers at 3BAh and nothing answers here.
      if (profile_.Monochrome()) return 0xFF;
      return retrace_.Read();
    case 0x60: {
      Service();
      const uint8_t value = keyboard_.ReadDataPort();
      if (!InHardwareInterrupt()) {
        if (value == last_port60_read_) {
          PollFoundNothing();
        } else {
          PollFoundSomething();
        }
        last_port60_read_ = value;
      }
      return value;
    }
    default:
      return 0xFF;
  }
}

void Pc::Out(uint16_t port, uint8_t value) {
  if (port == 0x60) {
    Service();
    keyboard_.WriteDataPort(value);
  }
}

void Pc::PollFoundNothing() {
  if (InHardwareInterrupt()) return;
  if (++idle_streak_ < kEmptyPollsBeforeSleep) return;
  idle_streak_ = 0;
  SleepWhileWaiting();
}

void Pc::SleepWhileWaiting() {
  const bool until_input = slept_through_tick_ && !clock_read_since_wake_;
  const int64_t deadline =
      until_input ? Host::kUntilInput : Timer::NextTickMicros(host_.NowMicros());
  clock_read_since_wake_ = false;
  host_.Sleep(*this, deadline);
  // A sleep that reached its tick found no input on the way.
  slept_through_tick_ = !until_input && host_.NowMicros() >= deadline;
}

void Pc::OnTickRead() {
  if (InHardwareInterrupt()) return;
  clock_read_since_wake_ = true;
  Service();
  const uint32_t value = timer_.Counter();
  if (value != last_tick_read_) {
    last_tick_read_ = value;
    PollFoundSomething();
    return;
  }
  // The counter has not moved since the program last read it. If the sleep
  // happens, the counter in memory is left as it was, so this read answers
  // with the tick that stood when it was made and the next one sees the new tick.
  PollFoundNothing();
}

bool Pc::WorkBeforeSleep() const {
  for (const PutOffWork& work : before_sleep_) {
    if (work.pending()) return true;
  }
  return false;
}

void Pc::RunBeforeSleep() {
  for (const PutOffWork& work : before_sleep_) {
    if (work.pending()) work.run();
  }
}

void Pc::WaitForEvent() {
  Service();
  SleepWhileWaiting();
  Service();
}

void Pc::Delay(uint32_t milliseconds) {
  Service();
  const int64_t deadline = host_.NowMicros() + static_cast<int64_t>(milliseconds) * 1000;
  while (host_.NowMicros() < deadline) host_.Sleep(*this, deadline);
  Service();
  // A program that has just waited a timed delay is timing what it does,
  // and the polls before the delay were no wait of the user's.
  idle_streak_ = 0;
  clock_read_since_wake_ = true;
  slept_through_tick_ = false;
}

}  // namespace vantorel::vpc
