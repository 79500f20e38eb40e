#include "modify/modify_lines.hpp"

#include "platform/runtime/runtime.hpp"
#include "screen/screen.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {

void ModifyLines::ShowLine(std::string_view text) {
  Screen& screen = services_.screen;
  const uint8_t row = screen.cursor().Row();
  screen.FillRegion(row, 1, 1, screen.state().ScreenCols, kCharsOnly, ' ');
  // Written at the write position, which the text moves on, so the cursor
  // can follow it to just after the text.
  screen.SetWritePos(row, 1);
  screen.WriteTextAtPos(kCharsOnly, text);
  screen.CursorToWritePos();
}

void ModifyLines::ClearLine() {
  Screen& screen = services_.screen;
  const uint8_t row = screen.cursor().Row();
  screen.FillRegion(row, 1, 1, screen.state().ScreenCols, kCharsOnly, ' ');
  screen.cursor().SetPos(row, 1);
  screen.WritePosFromCursor();
}

void ModifyLines::NewLine() {
  Screen& screen = services_.screen;
  // A scroll brings in a bottom row in the colours the dialogue writes in,
  // those of the cell under the cursor, not the screen layer's default.
  screen.state().ScrollAttr = screen.ReadAttr(screen.cursor().Row(), screen.cursor().Col());
  screen.WriteNewLine();
  screen.CursorToWritePos();
}

bool ModifyLines::EscPending() {
  vpc::Console& console = services_.keys.console();
  bool last_was_esc = false;
  while (console.KeyPressed()) {
    const uint8_t code = console.ReadKey();
    if (code == 0) {
      // An extended key is one key, not Esc, even when its scan code is 27
      // (Alt-]): the scan code is read with it and counts for nothing.
      console.ReadKey();
      last_was_esc = false;
      continue;
    }
    last_was_esc = code == keys::kEsc;
  }
  return last_was_esc;
}

void ModifyLines::EndModify() {
  ShowLine(kFarewell);
  services_.screen.cursor().SetShape(services_.screen.state().StartCursorShape);
  // No window was opened and nothing is restored: the dialogue's lines stay
  // on the DOS screen after the program.
  services_.runtime.Exit(0);
}

}  // namespace vantorel::vlu
