#include <algorithm>

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/terminal/run_in_terminal.hpp"
#include "popup/help_popup.hpp"
#include "popup/pc_image.hpp"
#include "vlfile/vlfile_actions.hpp"

namespace vantorel::vlfile {
namespace {

using vpc::Pc;
using vpc::Registers;

// What the utility shows: a page screen as its viewer copies it onto the
// screen, or a help text's window drawn by the utility's own help window
// code over a blank screen.
popup::PcImage ImageOf(const ShownFile& shown) {
  if (shown.page) {
    popup::PcImage image;
    image.rows = static_cast<int>(shown.page->rows);
    image.columns = static_cast<int>(shown.page->cols);
    image.cells = shown.page->cells;
    return image;
  }
  return popup::DrawHelpWindow(popup::PcImage::Blank(25, 80), *shown.help);
}

void Show(vpc::Runtime& runtime, const popup::PcImage& image) {
  Pc& m = runtime.pc();
  Registers regs;
  regs.ax = 0x0100;
  regs.cx = 0x2000;  // no cursor
  m.Int(0x10, regs);
  const int rows = std::min<int>(image.rows, m.video().Rows());
  const int columns = std::min<int>(image.columns, m.video().Columns());
  const uint32_t screen = m.video().ScreenLinear();
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const uint32_t at =
          screen + static_cast<uint32_t>(((row - 1) * m.video().Columns() + (column - 1)) * 2);
      m.memory().Write8(at, image.CharAt(row, column));
      m.memory().Write8(at + 1, image.AttrAt(row, column));
    }
  }
  // Any key ends the showing; what an extended key leaves in the buffer goes with the program.
  static_cast<void>(runtime.console().ReadKey());
  runtime.Exit(0);
}

}  // namespace

int ShowFile(const std::string& path, size_t rows, size_t cols, std::ostream& err) {
  // Everything that can be wrong with the file is said before the terminal
  // is taken.
  const auto shown = ReadShownFile(path, rows, cols, err);
  if (!shown) return 1;
  const popup::PcImage image = ImageOf(*shown);
  err.flush();
  return vpc::term::RunInTerminal("vlfile",
                                  [&image](vpc::Runtime& runtime) { Show(runtime, image); });
}

}  // namespace vantorel::vlfile
