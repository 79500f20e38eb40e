#include "popup/help_popup.hpp"

#include "helpedit/help_window.hpp"
#include "popup/popup_machine.hpp"

namespace vantorel::popup {

PcImage DrawHelpWindow(const PcImage& image, const vantorel::records::HelpTextRecord& record) {
  PopupMachine machine(image);
  vlu::Services& services = machine.services();
  // A fresh stack always has room for one window: nothing is refused here.
  static_cast<void>(vlu::ShowHelpWindow(services.screen, services.windows, record));
  return machine.DrawnCells();
}

}  // namespace vantorel::popup
