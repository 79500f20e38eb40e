#pragma once

#include <cstddef>
#include <cstdint>

#include "records/fixed_text.hpp"

namespace vantorel::vlu {

// What the help editor keeps for the whole run: owned by the run beside its
// services and handed to whatever chooses, loads, edits or saves a help text.
struct HelpEditorState {
  static constexpr size_t kHelpFileNameCapacity = 30;

  // The help text file being edited: the name a field menu or the page
  // viewer chose, opened in the help directory.
  vantorel::records::FixedText<kHelpFileNameCapacity> HelpFileName;
  // The key that ended the help editor's last line edit, kept from one
  // editing of a help text to the next (0 before the first).
  uint8_t last_key = 0;
};

}  // namespace vantorel::vlu
