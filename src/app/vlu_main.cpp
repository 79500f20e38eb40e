// VLU.EXE: the utility on the virtual PC. Until the terminal front-end
// exists it starts the machine and the screen layer and ends at once,
// drawing nothing.
#include "platform/machine.hpp"
#include "platform/machine_profile.hpp"
#include "platform/real_clock.hpp"
#include "screen/screen.hpp"

int main() {
  vpc::RealClock clock;
  vpc::Machine machine(vpc::StandardProfiles().front(), clock);
  int code = 0;
  try {
    vlu::Screen screen(machine);
    screen.ScreenInit();
  } catch (const vpc::ProgramExit& exit) {
    code = exit.code;
  }
  machine.RunExitChain();
  return code;
}
