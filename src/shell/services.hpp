#pragma once

#include "records/config_record.hpp"

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

class CheckedFiles;
class InstructorLink;
class KeyboardServices;
class KeyboardUnit;
class MessageBox;
class ProgramEnd;
class Screen;
class TimerServices;
class WindowStack;
struct RunState;

// What a command works with: the run's subsystems and shared state, owned
// by the run (Utility) and handed to each command as one object.
struct Services {
  // The machine and its software, for what no service of the utility's covers.
  vpc::Runtime& runtime;
  Screen& screen;
  WindowStack& windows;
  MessageBox& messages;
  KeyboardServices& keys;
  KeyboardUnit& keyboard_unit;
  TimerServices& timers;
  CheckedFiles& files;
  InstructorLink& instructor;
  vantorel::records::ConfigRecord& config;
  RunState& run;
  ProgramEnd& end;
};

}  // namespace vantorel::vlu
