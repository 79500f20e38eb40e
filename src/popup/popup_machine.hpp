#pragma once

#include <functional>
#include <optional>

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "popup/key_source.hpp"
#include "popup/pc_image.hpp"
#include "popup/popup_host.hpp"
#include "records/config_record.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"

namespace vantorel::popup {

// A virtual PC with the run-time and the utility's services on it, its
// video memory loaded with an image, on which the utility's own code draws
// a popup; the result is read back as an image.
//
// The PC's screen is mode 3 in colour, 80 columns (the only width of that
// mode) by the image's rows, no more than video memory holds (kMaxRows).
// The image lies at its top-left corner: a popup is placed as the utility
// places it on that screen, and what it draws beyond the image's right
// edge (an image narrower than 80 columns) is left out. Cells of the image
// beyond the PC's screen (a wider or taller terminal) come back as they were.
class PopupMachine {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 0x8000 / (kColumns * 2);

  // `config` gives the message box's colours and frame style. The image's
  // cells must number rows x columns, two bytes each.
  explicit PopupMachine(const PcImage& image, const vantorel::records::ConfigRecord& config =
                                                  vantorel::records::DeliveredConfigRecord());
  PopupMachine(const PopupMachine&) = delete;
  PopupMachine& operator=(const PopupMachine&) = delete;

  vlu::Services& services() { return utility_.services(); }
  vpc::Pc& pc() { return pc_; }

  // The image as it stands now: each of its cells that the PC's screen
  // shows read from video memory, the others as loaded; the cursor is the
  // PC's once it has moved from where the load put it.
  [[nodiscard]] PcImage Image();
  // The same with the cursor of the image as it was loaded: what a popup
  // drew over it, and nothing of where the drawing left the PC's cursor.
  [[nodiscard]] PcImage DrawnCells();

  // Runs `popup`, with `keys` answering every wait for a key (ShowImage
  // first whenever the screen changed). False when the key source closed
  // the popup (KeySource::NextKey gave no events); `popup` is then left
  // where it waited, and the machine is to be used no further.
  bool Run(KeySource& keys, const std::function<void()>& popup);

 private:
  void WaitForKey(vpc::Pc& pc, KeySource& keys);
  void Load();

  PcImage loaded_;
  vpc::MachineProfile profile_;
  PopupHost host_;
  vpc::Pc pc_;
  vpc::Runtime runtime_;
  vlu::Utility utility_;
  std::optional<PcImage> shown_;
  // Where the load put the PC's cursor: the image's, or the nearest cell
  // of the PC's screen to it.
  int cursor_on_pc_row_ = 1;
  int cursor_on_pc_column_ = 1;
};

}  // namespace vantorel::popup
