#pragma once

#include <cstdint>
#include <string>

#include "records/config_record.hpp"

namespace vantorel::vlu {

class MessageBox;
struct HelpEditorState;
struct Services;

// The help text file of the run: the help directory followed at once by
// HelpEditorState::HelpFileName, read into and written from the one help
// text record in the program's data (help_text_buffer.hpp).

// The path that is opened: HelpDirectory + HelpFileName, nothing inserted.
[[nodiscard]] std::string HelpTextPath(const vantorel::records::ConfigRecord& config,
                                       const HelpEditorState& help_editor);
// True when the record holds a usable record: read and sound, or newly
// made from the configuration's defaults after the user said Y to the
// new-file question. False when the user said N; the record must not be used.
[[nodiscard]] bool LoadHelpText(Services& services, const HelpEditorState& help_editor);
// Writes the record, asking whether to try again after each failed attempt;
// returns when it is written or the user gave up.
void SaveHelpText(Services& services, const HelpEditorState& help_editor);
// "Disk error. Cannot save file." with its Y/N question: 'Y' or 'N'.
[[nodiscard]] uint8_t AskDiskRetry(Services& services);
// "Are you sure about being" / "done, Y/N? ": true on Y.
[[nodiscard]] bool ConfirmDone(MessageBox& messages, const vantorel::records::ConfigRecord& config);

}  // namespace vantorel::vlu
