#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/terminal/terminal_key.hpp"
#include "platform/terminal/terminfo_caps.hpp"

namespace vpc::term {

struct ControlSequence;

// An answer of the terminal to the queries sent at start-up.
struct TerminalReply {
  enum class Kind : uint8_t {
    kKittyKeyboard,     // CSI ? flags u : the terminal speaks the kitty keyboard protocol; value =
                        // flags
    kSyncOutputMode,    // CSI ? 2026 ; Ps $ y : value = Ps (1 or 2 = supported, 0 or 4 = not)
    kDeviceAttributes,  // CSI ? ... c : value = the first parameter; it ends the start-up answers
    kCursorPosition,    // CSI row ; column R, when one was asked for: value = the column, from 1
  };
  Kind kind;
  int value = 0;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};
using InputEvent = std::variant<TerminalKey, TerminalReply>;

// Terminal input bytes in, keys and replies out. Reads may split the bytes
// anywhere: whatever the split, the events are the same. A byte string
// whose meaning depends on what follows (ESC, half a sequence, half a UTF-8
// character) is held back until the following bytes decide it, or until
// Flush says none came at once: that is how a lone Esc is told from an Alt
// prefix or the start of a sequence.
class InputDecoder {
 public:
  // `terminfo_keys`: the sequences the terminal's description lists; they
  // take precedence over the common xterm and VT forms.
  explicit InputDecoder(KeySequences terminfo_keys);

  // The events that `bytes` complete.
  std::vector<InputEvent> Feed(std::string_view bytes);
  // No more bytes came at once: what is held back is resolved (a lone ESC
  // is Esc, ESC [ is Alt-[, a cut sequence or character is dropped).
  // Inside a paste a short pause resolves nothing: a paste ends at its end
  // marker, or at PasteQuiet.
  std::vector<InputEvent> Flush();
  // Bytes are held back that Flush would resolve.
  bool HasPending() const;
  // A paste has begun and its end marker has not come yet.
  bool InPaste() const { return in_paste_; }
  // No bytes came for the paste's quiet time: its end marker was lost (a
  // broken terminal or link), so the paste ends here and what is held back
  // is resolved as Flush resolves it, a lone ESC as Esc. The host says when;
  // without it the keys after a lost end marker would be pasted text for
  // good.
  std::vector<InputEvent> PasteQuiet();
  // The cursor's position has been asked for: the next CSI row ; column R
  // is its report, not a function key with modifiers (CSI 1 ; m R is F3).
  void ExpectCursorReport() { expect_cursor_report_ = true; }

 private:
  using Events = std::vector<InputEvent>;
  // What a report's key was when it went down, so that its release names
  // the same key even when the modifiers changed in between: (final byte,
  // key number).
  using ReportedKeyId = std::pair<char, int>;

  Events Decode(bool at_end);
  // Each returns the bytes it used from the front of `bytes`, or 0 when
  // more bytes must come first. Only a paste returns 0 with `at_end`.
  size_t DecodeOne(std::string_view bytes, bool at_end, Events& out);
  // `quiet`: no more bytes are coming, so a CR alone is a line end and a
  // cut character is dropped (a cut end marker still waits).
  size_t DecodePasted(std::string_view bytes, bool quiet, Events& out);
  size_t DecodeEscape(std::string_view bytes, bool at_end, Events& out);
  size_t DecodeCsi(std::string_view bytes, bool at_end, Events& out);
  size_t DecodeSs3(std::string_view bytes, bool at_end, Events& out);
  size_t DecodeCharacter(std::string_view bytes, bool at_end, bool pasted, Events& out);
  // The longest terminfo sequence at the front of `bytes`; `wait` when a
  // longer one may still come.
  struct TerminfoMatch {
    bool wait = false;
    size_t length = 0;
    KeyStroke stroke;
  };
  TerminfoMatch MatchTerminfo(std::string_view bytes, bool at_end) const;

  void Interpret(const ControlSequence& seq, Events& out);
  void InterpretReply(const ControlSequence& seq, Events& out);
  void InterpretKittyKey(const ControlSequence& seq, Events& out);
  // A key report with its modifier and event-type field (CSI ... ; m:e X).
  void InterpretLegacyKey(const ControlSequence& seq, std::optional<KeyStroke> stroke,
                          ReportedKeyId id, Events& out);
  // `keys`: the report's key as a press would give it, then any further
  // characters of its text.
  void Report(ReportedKeyId id, std::vector<TerminalKey> keys, TerminalKey::Action action,
              Events& out);

  KeySequences terminfo_keys_;
  bool ctrl_h_is_backspace_ = false;
  std::string pending_;
  bool in_paste_ = false;
  bool expect_cursor_report_ = false;
  std::map<ReportedKeyId, TerminalKey> reported_down_;
};

}  // namespace vpc::term
