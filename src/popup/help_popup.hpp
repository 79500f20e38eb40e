#pragma once

#include "popup/pc_image.hpp"
#include "records/help_text_record.hpp"

namespace vantorel::popup {

// `image` with the help window of `record` drawn over it exactly as the
// utility's help editor shows it (vlu::ShowHelpWindow): 12 x 62 cells at
// the record's row and column, moved in just enough to lie whole on the
// screen, frame style 4 in the record's colours, its title centred in the
// top edge, its ten lines inside. Everything else, the cursor too, stays
// as it was.
[[nodiscard]] PcImage DrawHelpWindow(const PcImage& image,
                                     const vantorel::records::HelpTextRecord& record);

}  // namespace vantorel::popup
