/*
 * Looks up the text of an error code, shows it until a key is pressed, and ends the program.
 */
#include "ramcopy/ram_error.hpp"

#include <array>

#include "shell/message_box.hpp"
#include "shell/program_end.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::array<std::string_view, 5> kRamErrorTexts = {
    "Error during schema file load.", "Disk access error.",
    "Error during transfer to RAM.",  "Schema file data is corrupted.",
    "Schema file was not located.",
};

}  // namespace

std::string_view RamErrorText(uint8_t code) {
  // Codes start at 1, the table at 0: code 3 takes index 2, while 0 and 6 give an empty text.
  if (code < 1 || code > kRamErrorTexts.size()) return {};
  return kRamErrorTexts[code - 1];
}

void RamError(MessageBox& messages, ProgramEnd& end, uint8_t code) {
  messages.ClearMessageLines();
  messages.AddProductLine();
  messages.AddMessageLine(RamErrorText(code));
  messages.PressAnyKey();
  end.Terminate(0);
}

}  // namespace vantorel::vlu
