#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pc/cpu.hpp"
#include "platform/pc/host.hpp"
#include "platform/pc/interrupts.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/machine_profile.hpp"
#include "platform/pc/memory.hpp"
#include "platform/pc/registers.hpp"
#include "platform/pc/retrace_status.hpp"
#include "platform/pc/speaker.hpp"
#include "platform/pc/timer.hpp"
#include "platform/pc/video_bios.hpp"

namespace vantorel::vpc {

// The virtual PC: memory, the interrupt table, the processor, the BIOS with
// its video and keyboard services, the timer, the speaker and the colour
// adapter's status port. Everything a program does goes through it, and each
// request is a service point at which the host delivers input and the clock
// moves on. The software that runs on it (DOS, the run-time) is a Runtime.
class Pc {
 public:
  Pc(MachineProfile profile, Host& host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  const MachineProfile& profile() const { return profile_; }
  Memory& memory() { return memory_; }
  InterruptTable& interrupts() { return interrupts_; }
  Cpu& cpu() { return cpu_; }
  Timer& timer() { return timer_; }
  Speaker& speaker() { return speaker_; }
  Keyboard& keyboard() { return keyboard_; }
  VideoBios& video() { return video_; }
  RetraceStatus& retrace() { return retrace_; }
  Host& host() { return host_; }

  // A software interrupt (INT n).
  void Int(uint8_t vector, Registers& regs);
  // A hardware interrupt raised by a device; the program's polls are not
  // counted while its handlers run.
  void RaiseHardware(uint8_t vector);
  bool InHardwareInterrupt() const { return hardware_depth_ > 0; }

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // A service point: the host delivers what has arrived, the timer catches up.
  void Service();
  int64_t NowMicros() { return host_.NowMicros(); }

  // Poll bookkeeping (see "Waiting" in pc.cpp).
  void PollFoundSomething() { idle_streak_ = 0; }
  void PollFoundNothing();
  // Sleeps until new input, or until the next tick where the program has
  // read the clock since it last woke; for services that block.
  void WaitForEvent();
  // The run-time's millisecond delay.
  void Delay(uint32_t milliseconds);

  // Work a device puts off until the program waits, each with a test of
  // whether it has any: a host runs it once it has shown what the program
  // drew and before it blocks, so that what the user is waiting to see
  // goes out first.
  struct PutOffWork {
    std::function<bool()> pending;
    std::function<void()> run;
  };
  void AddBeforeSleep(PutOffWork work) { before_sleep_.push_back(std::move(work)); }
  bool WorkBeforeSleep() const;
  void RunBeforeSleep();

  // Accesses to video memory made while the snowy adapter was displaying.
  uint64_t SnowAccesses() const { return snow_accesses_; }

 private:
  void PowerOn();
  void OnTickRead();
  // Sleeps as a waiting program may: see "Waiting" in pc.cpp.
  void SleepWhileWaiting();

  MachineProfile profile_;
  Host& host_;
  Memory memory_;
  InterruptTable interrupts_;
  Cpu cpu_;
  Timer timer_;
  Speaker speaker_;
  RetraceStatus retrace_;
  VideoBios video_;
  Keyboard keyboard_;
  int hardware_depth_ = 0;
  int idle_streak_ = 0;
  uint8_t last_port60_read_ = 0;
  uint32_t last_tick_read_ = 0xFFFFFFFF;
  // Whether the program has read the tick counter since the machine last
  // woke from a sleep; until then it may be watching the clock.
  bool clock_read_since_wake_ = true;
  // Whether the last sleep lasted to its tick without new input.
  bool slept_through_tick_ = false;
  uint64_t snow_accesses_ = 0;
  std::vector<PutOffWork> before_sleep_;
};

}  // namespace vantorel::vpc
