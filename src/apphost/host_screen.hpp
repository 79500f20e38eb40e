#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::apphost {

// Cells laid over the hosted application's screen: where a cell is set it
// is shown instead of the application's, the rest shows the application.
struct Overlay {
  int columns = 0;
  int rows = 0;
  std::vector<std::optional<vpc::term::TermCell>> cells;  // rows * columns
};

// What a hot key's handler may do with the host's screen while it runs.
class HostScreen {
 public:
  virtual ~HostScreen() = default;
  // The application's screen as it stands now, its cursor too.
  virtual const vpc::term::CellScreen& AppCells() = 0;
  // The user's terminal's colours, as the cells' pens are given in.
  virtual vpc::term::ColourDepth depth() const = 0;
  virtual bool colourless() const = 0;
  // Shows `overlay` over the application, the cursor hidden, until the
  // next key, which closes it and does not reach the application. The
  // application's output goes on meanwhile and shows where it is not
  // covered, all of it once the overlay is closed.
  virtual void ShowOverlay(Overlay overlay) = 0;
  virtual void CloseOverlayNow() = 0;
  // Runs the host as usual (the application's output read and drawn, the
  // overlay over it) until the user types, and answers the bytes typed,
  // which go nowhere else. Empty when the host is to end instead (the
  // application ended, a signal, the terminal hung up): the handler is
  // then to return at once.
  virtual std::string NextInput() = 0;
  // Rings the user's terminal's bell (a popup refused a key).
  virtual void RingBell() = 0;
};

}  // namespace vantorel::apphost
