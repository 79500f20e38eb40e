#pragma once

#include <array>

#include "records/config_record.hpp"
#include "records/fixed_text.hpp"
#include "records/help_text_record.hpp"

namespace vantorel::vlu {

using HelpLines = std::array<vantorel::records::FixedText<vantorel::records::kHelpLineLength>,
                             vantorel::records::kHelpLineCount>;

// The lines a new help text starts with: "New file." and nine empty lines,
// every byte past a text's length 0.
inline constexpr HelpLines kDefaultHelpLines = [] {
  HelpLines lines{};
  lines[0].Assign("New file.");
  return lines;
}();

// A new help text record: its first 70 bytes (window, colours, line count
// and title) are the configuration's defaults for a new help text, its lines
// kDefaultHelpLines, and its last 7 bytes 0 (the reserved byte 0; a save
// sets the check sum and the signature).
[[nodiscard]] vantorel::records::HelpTextRecord NewHelpTextRecord(
    const vantorel::records::ConfigRecord& config);

}  // namespace vantorel::vlu
