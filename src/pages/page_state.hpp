#pragma once

#include <cstdint>

#include "records/comm_record.hpp"
#include "records/fixed_text.hpp"

namespace vantorel::vlu {

// What the page viewer keeps for the whole run: owned by the run beside its
// services and handed to whatever steps through the pages and fields.
struct PageState {
  // The page slot being viewed (1..9) and its current field (1..21 while a
  // field is current; the field steps leave 0 or 22 on a page without
  // fields). The page viewer and the editing loop share them; 0 until a
  // command sets them, which names no slot and no field.
  uint8_t CurrentPage = 0;
  uint8_t CurrentField = 0;
  // The page title last read from the application's screen.
  vantorel::records::FixedText<vantorel::records::kPageTitleCapacity> ScreenTitle;
  // Set by the first video-mode warning of a page load and never cleared, so
  // the warning is shown once a run.
  bool VideoWarningShown = false;
};

}  // namespace vantorel::vlu
