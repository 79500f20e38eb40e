#include "helpedit/edit_help_file.hpp"

#include "helpedit/help_text_buffer.hpp"
#include "helpedit/help_text_editor.hpp"
#include "helpedit/help_text_file.hpp"
#include "shell/instructor_link.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {

void EditHelpFile(Services& services, HelpEditorState& help_editor) {
  if (!LoadHelpText(services, help_editor)) return;
  // The record lives in the program's data, where the file's block read put
  // it and the save's block write takes it from.
  vantorel::records::HelpTextRecord record = ReadHelpTextBuffer(services.files);
  // The Instructor's answers are not looked at: editing goes on either way.
  services.instructor.Disable();
  EditHelpText(services, help_editor, record);
  services.instructor.Enable();
  WriteHelpTextBuffer(services.files, record);
  SaveHelpText(services, help_editor);
}

}  // namespace vantorel::vlu
