#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/far_ptr.hpp"
#include "records/comm_record.hpp"
#include "records/fixed_text.hpp"

namespace vlu {

// What the start-up learns once and the commands share for the rest of the run.
struct RunState {
  static constexpr size_t kCommandWordCapacity = 25;
  static constexpr uint32_t kWorkBufferSize = 17500;
  static constexpr size_t kHelpFileNameCapacity = 30;

  // The first command-line parameter, upper-cased and cut to its capacity.
  std::string CommandWord;
  // Where the DOS cursor stood when the program started (1-based).
  uint8_t StartRow = 1;
  uint8_t StartCol = 1;
  // The block that saves the whole screen, taken once and never freed.
  vpc::FarPtr WorkBuffer;
  // The Instructor's buffer that page screen images are loaded into.
  vpc::FarPtr PageImageBuffer;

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

  // The help text file being edited: the name a field menu or the page
  // viewer chose, opened in the help directory.
  vantorel::records::FixedText<kHelpFileNameCapacity> HelpFileName;
  // The key that ended the help editor's last line edit, kept from one
  // editing of a help text to the next (0 before the first).
  uint8_t HelpEditorLastKey = 0;
};

}  // namespace vlu
