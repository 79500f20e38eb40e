#include "records/config_record.hpp"

#include <algorithm>

namespace vantorel::records {
namespace {

// The marker's five characters, each complemented, read through volatile so
// the compiler cannot fold them back into the marker's bytes: the program
// file must hold the marker once, in the record the build stamps into it.
const volatile uint8_t kMarkerComplement[5] = {0x51, 0xAD, 0xAE, 0xA5, 0x50};

}  // namespace

ConfigRecord DeliveredConfigRecord() {
  ConfigRecord r;
  r.ConfigMarker.length = 5;
  for (size_t i = 0; i < 5; ++i)
    r.ConfigMarker.chars[i] = static_cast<uint8_t>(~kMarkerComplement[i]);
  r.TraineeLock = 0;
  r.Unused07 = 0x0A;
  r.MenuKeyScan = 0x14;  // T
  r.MenuKeyName.Assign("T");
  r.HelpKeyScan = 0x35;  // the key of / and ?
  r.HelpKeyName.Assign("?");
  r.PromptRow = 10;
  r.MessageBox.Row = 13;
  r.MessageBox.Column = 13;
  r.MessageBox.Height = 9;
  r.MessageBox.Width = 62;
  r.MessageBox.TextFore = 0x00;
  r.MessageBox.TextBack = 0x50;
  r.MessageBox.FrameFore = 0x0E;
  r.MessageBox.FrameBack = 0x10;
  r.MessageBox.FrameStyle = 4;
  r.NewHelp.WindowRow = 9;
  r.NewHelp.WindowColumn = 9;
  r.NewHelp.WindowHeight = 10;
  r.NewHelp.WindowWidth = 60;
  r.NewHelp.TextForeground = 0x00;
  r.NewHelp.TextBackground = 0x30;
  r.NewHelp.FrameForeground = 0x00;
  r.NewHelp.FrameBackground = 0x70;
  r.NewHelp.LineCount = 1;
  r.NewHelp.Title.Assign(" HELP TEXT ");
  return r;
}

std::optional<size_t> FindConfigRecordIn(std::span<const uint8_t> image,
                                         std::span<const uint8_t, 6> marker) {
  if (image.size() < kConfigRecordLength) return std::nullopt;
  const size_t first = image.size() > kConfigSearchSpan ? image.size() - kConfigSearchSpan : 0;
  const size_t last = image.size() - kConfigRecordLength;
  for (size_t at = first; at <= last; ++at) {
    if (std::equal(marker.begin(), marker.end(), image.begin() + static_cast<ptrdiff_t>(at))) {
      return at;
    }
  }
  return std::nullopt;
}

}  // namespace vantorel::records
