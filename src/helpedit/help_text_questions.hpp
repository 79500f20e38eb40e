#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

class MessageBox;

// Why a help text file gave no usable record, as the new-file question
// shows it.
inline constexpr std::string_view kHelpFileNotFound = "New file or file not found.";
inline constexpr std::string_view kHelpFileReadError = "Error reading text file data.";
inline constexpr std::string_view kHelpFileGarbled = "Text file data is garbled.";

// `problem` above "Do you wish to initialize" / "new file, Y/N? ", in a box
// placed against the cursor: 'Y' or 'N'.
[[nodiscard]] uint8_t AskToInitialize(MessageBox& messages, std::string_view problem);

// "Prepare the disk drive for another try." with "Press any key to
// continue", at the prompt row, before a save is tried again.
void PrepareForAnotherTry(MessageBox& messages);

}  // namespace vantorel::vlu
