#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/pc/key_strokes.hpp"
#include "platform/terminal/terminal_key.hpp"
#include "platform/terminal/terminal_reply.hpp"

namespace vantorel::vpc::term {

struct ControlSequence;

// What a whole control sequence from the terminal (ESC [ ...) means: a key
// pressed, repeated or released, in the xterm forms or the kitty keyboard
// protocol's; an answer to a start-up query; or the start of a paste. A
// release is given the key its press gave.
class SequenceInterpreter {
 public:
  // Appends the sequence's events to `out`; true when it starts a paste
  // (CSI 200 ~), which only the bytes' decoder can follow.
  [[nodiscard]] bool Interpret(const ControlSequence& seq, std::vector<InputEvent>& out);
  // The next CSI row ; column R is the cursor's position report, not a
  // function key with modifiers (CSI 1 ; m R is F3).
  // Until the device attributes' answer, which the terminal sends after it.
  void ExpectCursorReport() { expect_cursor_report_ = true; }

 private:
  using Events = std::vector<InputEvent>;
  // What a report's key was when it went down, so that its release names
  // the same key even when the modifiers changed in between: (final byte,
  // key number).
  using ReportedKeyId = std::pair<char, int>;

  void InterpretReply(const ControlSequence& seq, Events& out);
  void InterpretKittyKey(const ControlSequence& seq, Events& out);
  // A key report with its modifier and event-type field (CSI ... ; m:e X).
  void InterpretLegacyKey(const ControlSequence& seq, std::optional<KeyStroke> stroke,
                          ReportedKeyId id, Events& out);
  // `keys`: the report's key as a press would give it, then any further
  // characters of its text.
  void Report(ReportedKeyId id, std::vector<TerminalKey> keys, TerminalKey::Action action,
              Events& out);

  bool expect_cursor_report_ = false;
  std::map<ReportedKeyId, TerminalKey> reported_down_;
};

}  // namespace vantorel::vpc::term
