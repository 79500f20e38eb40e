// A small program on the virtual PC in the terminal, for end-to-end tests
// and the terminal benchmark.
//
//   terminal_probe screen   draws the probe screen, then each key typed
//                           flips one cell; Esc ends.
//   terminal_probe keys N   shows every key word the BIOS buffer gives and
//                           every scan code byte the keyboard interrupt sees,
//                           and ends after N key words.
//   terminal_probe leave    writes a line on the screen and ends at once.
//   terminal_probe steady   the same without the blink bit, so that nothing
//                           but the keys changes the screen.
//   terminal_probe crash    draws the probe screen and aborts at the first key.
//   terminal_probe bell     for each key, the teletype's bell and then a tone
//                           of the speaker; Esc ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/terminal/run_in_terminal.hpp"
#include "probe_pattern.hpp"

using namespace vantorel;

namespace {

using vpc::Pc;
using vpc::Registers;
using vpc::Runtime;

uint16_t ReadKeyWord(Pc& m) {
  for (;;) {
    Registers regs;
    regs.ax = 0x0100;  // is a key waiting?
    m.Int(0x16, regs);
    if (!regs.zero()) break;
    m.PollFoundNothing();
  }
  Registers regs;
  regs.ax = 0x0000;
  m.Int(0x16, regs);
  return regs.ax;
}

void SetCursor(Pc& m, int row, int column, uint16_t shape) {
  Registers regs;
  regs.ax = 0x0100;
  regs.cx = shape;
  m.Int(0x10, regs);
  regs.ax = 0x0200;
  regs.bx = 0;
  regs.dx = static_cast<uint16_t>(row << 8 | column);
  m.Int(0x10, regs);
}

void Put(Pc& m, int row, int column, uint8_t ch, uint8_t attr) {
  const uint32_t at = m.video().ScreenLinear() + static_cast<uint32_t>(row * 80 + column) * 2;
  m.memory().Write8(at, ch);
  m.memory().Write8(at + 1, attr);
}

void PutText(Pc& m, int row, int column, const std::string& text) {
  for (char c : text) Put(m, row, column++, static_cast<uint8_t>(c), 0x07);
}

void Screen(Runtime& runtime, bool crash, bool steady) {
  Pc& m = runtime.pc();
  for (int row = 0; row < test::kProbeRows; ++row) {
    for (int column = 0; column < test::kProbeColumns; ++column) {
      const test::ProbeCell cell = test::ProbeCellAt(row, column);
      Put(m, row, column, cell.ch, steady ? cell.attr & 0x7F : cell.attr);
    }
  }
  SetCursor(m, test::kProbeCursorRow, test::kProbeCursorColumn, 0x000F);
  uint8_t tick = 0;
  for (;;) {
    const uint16_t word = ReadKeyWord(m);
    if (crash) std::abort();
    if ((word & 0xFF) == 0x1B) break;
    Put(m, test::kProbeTickRow, test::kProbeTickColumn, static_cast<uint8_t>('0' + tick++ % 10),
        0x0F);
  }
  runtime.Exit(0);
}

std::string Hex(unsigned value, int digits) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// Key words on rows 0-11, sixteen a row; scan code bytes from row 12 on,
// twenty-six a row.
void Keys(Runtime& runtime, int count) {
  Pc& m = runtime.pc();
  int scans = 0;
  vpc::InterruptHandler bios = m.interrupts().Get(0x09);
  m.interrupts().Set(0x09, [&m, &scans, bios](Registers& regs) {
    const uint8_t scan = m.In(0x60);
    const int at = scans++;
    if (at < 26 * 13) PutText(m, 12 + at / 26, at % 26 * 3, Hex(scan, 2));
    bios(regs);
  });
  for (int i = 0; i < count; ++i) {
    const uint16_t word = ReadKeyWord(m);
    if (i < 16 * 12) PutText(m, i / 16, i % 16 * 5, Hex(word, 4));
  }
  // Let the last releases arrive and show (about 25 ticks), then end.
  runtime.console().Delay(1375);
  runtime.Exit(0);
}

void Bells(Runtime& runtime) {
  Pc& m = runtime.pc();
  while ((ReadKeyWord(m) & 0xFF) != 0x1B) {
    Registers regs;
    regs.ax = 0x0E07;
    m.Int(0x10, regs);
    runtime.console().Sound(880);
    runtime.console().Delay(110);
    runtime.console().NoSound();
  }
  runtime.Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vpc::term::RunInTerminal("terminal_probe", [&args](Runtime& runtime) {
    const std::string mode = args.empty() ? "screen" : args[0];
    if (mode == "keys") Keys(runtime, args.size() > 1 ? std::stoi(args[1]) : 1);
    if (mode == "bell") Bells(runtime);
    if (mode == "leave") {
      PutText(runtime.pc(), 0, 0, "left on the screen");
      SetCursor(runtime.pc(), 1, 0, 0x0607);
      runtime.Exit(0);
    }
    Screen(runtime, mode == "crash", mode == "steady");
  });
}
