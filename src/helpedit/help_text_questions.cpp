#include "helpedit/help_text_questions.hpp"

#include "helpedit/help_text_file.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/message_box.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

// Row 0 places a box against the cursor.
constexpr uint8_t kPlacedByCursor = 0;

}  // namespace

uint8_t AskToInitialize(MessageBox& messages, std::string_view problem) {
  return messages.AskQuestion({problem, "Do you wish to initialize", "new file, Y/N? "},
                              kPlacedByCursor);
}

void PrepareForAnotherTry(MessageBox& messages) {
  messages.ClearMessageLines();
  messages.AddMessageLine("Prepare the disk drive for another try.");
  messages.PressAnyKey();
}

uint8_t AskDiskRetry(Services& services) {
  // Keys typed while the disk was busy must not answer a question the user
  // has not yet seen.
  services.keys.FlushKeyboard();
  return services.messages.AskQuestion(
      {"Disk error. Cannot save file.", "Press 'Y' to try again or", "press 'N' to cancel."},
      services.config.PromptRow);
}

bool ConfirmDone(MessageBox& messages, const vantorel::records::ConfigRecord& config) {
  return messages.AskQuestion({"Are you sure about being", "done, Y/N? "}, config.PromptRow) == 'Y';
}

}  // namespace vantorel::vlu
