#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/registers.hpp"
#include "screen/screen_state.hpp"

namespace vantorel::vpc {
class Pc;
}

namespace vantorel::vlu {

class Screen;

// The screen layer's start-up: finds the adapter, the video mode, the screen
// size, the cursor shapes and the processor class, and fills the screen's
// ScreenState with them. The adapter is found by asking the BIOS one question
// after another, each probe below one of them.
class ScreenDetector {
 public:
  explicit ScreenDetector(Screen& screen);

  // DetectVideo, then DetectCpu.
  void Detect();
  void DetectVideo();
  void DetectCpu();

 private:
  // BIOS video service 0Fh: the mode, the active page and the columns.
  void ReadVideoState();
  // The adapter the mode suggests; true when that adapter shows snow.
  bool GuessAdapterFromMode();
  // True when one of the probes finds a display that needs no snow check.
  bool FindSnowFreeDisplay();
  // The convertible's display table names its LCD (5140h), not a CRT.
  bool ConvertibleShowsLcd();
  // A 3270 PC's BIOS hands out a display table whose byte 2 is not FFh.
  bool Is3270Pc();
  // An EGA- or VGA-class adapter, found by the display combination code or
  // the EGA information; it becomes PrimaryAdapter where it drives the display.
  bool FindEnhancedAdapter();
  // BIOS video service 1Ah: the active display's combination code, where the
  // BIOS offers the service.
  std::optional<uint8_t> ReadDisplayCombination();
  // BIOS video service 12h, BL = 10h: 0 for a colour, 1 for a monochrome
  // enhanced adapter, where there is one.
  std::optional<uint8_t> ReadEgaInformation();
  // BIOS video service 12h, BL = 34h: the BIOS translates cursor shapes.
  void EnableCursorEmulation();
  void FindScreenRows();
  void FindCursorShapes();
  // On an enhanced adapter, cursor shapes are translated in 25 rows and
  // given in scan lines otherwise.
  void SetEnhancedCursorEmulation();
  vpc::Registers Video(vpc::Registers r);

  vpc::Pc& pc_;
  ScreenState& state_;
};

}  // namespace vantorel::vlu
