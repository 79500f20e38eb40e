#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/sequence_interpreter.hpp"
#include "platform/terminal/terminal_key.hpp"
#include "platform/terminal/terminal_reply.hpp"
#include "platform/terminal/terminfo_caps.hpp"

namespace vantorel::vpc::term {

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
  // is its report, not a function key with modifiers (CSI 1 ; m R is F3),
  // until the device attributes' answer comes.
  void ExpectCursorReport() { sequences_.ExpectCursorReport(); }

 private:
  using Events = std::vector<InputEvent>;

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

  KeySequences terminfo_keys_;
  bool ctrl_h_is_backspace_ = false;
  std::string pending_;
  bool in_paste_ = false;
  SequenceInterpreter sequences_;
};

}  // namespace vantorel::vpc::term
