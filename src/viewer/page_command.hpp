#pragma once

#include <cstdint>

#include "shell/command.hpp"

namespace vantorel::vlu {

struct HelpEditorState;
struct PageState;
struct Services;

// The PAGE command: the recorded page screens in place of the screen, paged
// through and stepped field by field, the Instructor's record exchanged
// before every key while the system is unlocked, and the help of the field
// under the cursor edited with Alt-E. Leaving gives back the screen and
// puts the cursor where it stood when the program started. Run from the
// command line or from the utilities menu, as often as the user likes.
class PageCommand : public Command {
 public:
  PageCommand(Services& services, PageState& pages, HelpEditorState& help_editor);
  // ViewPages: returns when the user leaves.
  void Run() override;

 private:
  // The key table: `key` is a character, or 0 for an extended key with its
  // `scan` code. `quit` is set when the viewing is to end.
  void HandleKey(uint8_t key, uint8_t scan, bool& quit);
  void HandleExtendedKey(uint8_t scan, bool& quit);
  // The cursor to the place a field step or an arrow key gave.
  void PutCursor(uint8_t row, uint8_t col);

  Services& services_;
  PageState& pages_;
  HelpEditorState& help_editor_;
  // The BIOS display page when the viewing started, whose cursor the arrow
  // keys move on from.
  uint8_t display_page_ = 0;
};

}  // namespace vantorel::vlu
