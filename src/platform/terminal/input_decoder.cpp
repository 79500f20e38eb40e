/*
 * Cuts the terminal's byte stream into keys and other input events. Feed appends to pending_, and
 * Decode then takes one item after another off its front until a step returns 0, which leaves the
 * rest for the next call. Inside a paste, in_paste_ sends each item to DecodePasted. Outside one,
 * the terminfo sequences are tried first, then ESC forms, UTF-8 characters and single bytes. A CSI
 * sequence goes on to sequences_, whose true result starts a paste.
 */
#include "platform/terminal/input_decoder.hpp"

#include <cctype>

#include "base/utf8_decode.hpp"
#include "platform/terminal/control_sequence.hpp"
#include "platform/terminal/key_tables.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr std::string_view kPasteEnd = "\x1b[201~";

TerminalKey KeyOf(const KeyStroke& stroke, bool pasted = false) {
  TerminalKey key = KeyForStroke(stroke);
  key.pasted = pasted;
  return key;
}

// A stroke that is absent adds no event, but the caller still counts its bytes as used, so an
// unknown byte cannot block the stream.
void AddKey(std::optional<KeyStroke> stroke, std::vector<InputEvent>& out) {
  if (stroke) out.emplace_back(KeyOf(*stroke));
}

}  // namespace

InputDecoder::InputDecoder(KeySequences terminfo_keys) {
  const std::optional<KeyStroke> backspace = StrokeByName("Backspace");
  for (auto& [bytes, stroke] : terminfo_keys) {
    if (bytes.empty()) continue;
    // A plain 08h listed here already matches as a terminfo sequence; the flag carries the same
    // meaning to 08h after an ESC, which AltStrokeForByte decodes. The test comes before the move
    // below, which empties `bytes`.
    if (bytes == "\x08" && stroke == backspace) ctrl_h_is_backspace_ = true;
    terminfo_keys_.emplace_back(std::move(bytes), stroke);
  }
}

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  return Decode(false);
}

std::vector<InputEvent> InputDecoder::Flush() {
  return Decode(true);
}

// Inside a paste this is false even with bytes held back, because Flush would leave them where
// they are.
bool InputDecoder::HasPending() const {
  return !in_paste_ && !pending_.empty();
}

// Held bytes are first read as pasted text with `quiet` set, so a lone CR becomes a pasted Enter.
// The start of an end marker still returns 0 and ends the loop; it is then decoded as ordinary
// input.
std::vector<InputEvent> InputDecoder::PasteQuiet() {
  if (!in_paste_) return {};
  Events out;
  size_t used = 0;
  while (used < pending_.size()) {
    const size_t n = DecodePasted(std::string_view(pending_).substr(used), true, out);
    if (n == 0) break;
    used += n;
  }
  pending_.erase(0, used);
  // Must be cleared before Decode, which would otherwise hand the rest back to DecodePasted and
  // get 0 again.
  in_paste_ = false;
  for (InputEvent& e : Decode(true)) out.push_back(std::move(e));
  return out;
}

InputDecoder::Events InputDecoder::Decode(bool at_end) {
  Events out;
  size_t used = 0;
  while (used < pending_.size()) {
    const size_t n = DecodeOne(std::string_view(pending_).substr(used), at_end, out);
    if (n == 0) break;
    used += n;
  }
  // Erased once, after the loop, since the views passed to DecodeOne point into pending_.
  pending_.erase(0, used);
  return out;
}

// `bytes` must not be empty: its first byte picks the branch.
size_t InputDecoder::DecodeOne(std::string_view bytes, bool at_end, Events& out) {
  if (in_paste_) return DecodePasted(bytes, false, out);
  const TerminfoMatch match = MatchTerminfo(bytes, at_end);
  // A possible longer sequence outranks a match already found, so a listed sequence that begins
  // another is not taken early. With `at_end` nothing waits and the shorter one counts.
  if (match.wait) return 0;
  if (match.length > 0) {
    out.emplace_back(KeyOf(match.stroke));
    return match.length;
  }
  const auto byte = static_cast<uint8_t>(bytes[0]);
  if (byte == kEsc) return DecodeEscape(bytes, at_end, out);
  if (byte >= 0x80) return DecodeCharacter(bytes, at_end, false, out);
  AddKey(StrokeForByte(byte, ctrl_h_is_backspace_), out);
  return 1;
}

InputDecoder::TerminfoMatch InputDecoder::MatchTerminfo(std::string_view bytes, bool at_end) const {
  TerminfoMatch match;
  for (const auto& [sequence, stroke] : terminfo_keys_) {
    if (sequence.size() > bytes.size()) {
      // The comparison is strict, so of two equal sequences the one listed first gives the stroke.
      if (!at_end && sequence.starts_with(bytes)) match.wait = true;
    } else if (sequence.size() > match.length && bytes.starts_with(sequence)) {
      match.length = sequence.size();
      match.stroke = stroke;
    }
  }
  return match;
}

// Inside a paste everything is text: no sequence is a key, line ends are
// Enter, and a pause between reads resolves nothing (the rest of a line end
// or of the end marker is on its way).
size_t InputDecoder::DecodePasted(std::string_view bytes, bool quiet, Events& out) {
  const auto byte = static_cast<uint8_t>(bytes[0]);
  if (byte == kEsc) {
    if (bytes.starts_with(kPasteEnd)) {
      in_paste_ = false;
      return kPasteEnd.size();
    }
    // Here `bytes` is shorter than the marker and agrees with it so far, so it waits, even when
    // `quiet` is set.
    if (kPasteEnd.starts_with(bytes)) return 0;
    // Only the ESC is dropped; what follows is read as text, so ESC [ A in a paste leaves the
    // characters [A.
    return 1;  // an ESC in pasted text is no key
  }
  if (byte == '\r') {
    if (bytes.size() < 2 && !quiet) return 0;  // CR LF is one line end
    out.emplace_back(KeyOf(*StrokeByName("Enter"), true));
    return bytes.size() >= 2 && bytes[1] == '\n' ? 2 : 1;
  }
  if (byte == '\n') {
    out.emplace_back(KeyOf(*StrokeByName("Enter"), true));
    return 1;
  }
  if (byte == '\t') {
    out.emplace_back(KeyOf(*StrokeByName("Tab"), true));
    return 1;
  }
  if (byte < 0x20 || byte == 0x7F) return 1;
  return DecodeCharacter(bytes, quiet, true, out);
}

size_t InputDecoder::DecodeCharacter(std::string_view bytes, bool at_end, bool pasted,
                                     Events& out) {
  const base::Utf8Decoded decoded = base::DecodeUtf8(bytes);
  switch (decoded.status) {
    case base::Utf8Decoded::Status::kIncomplete:
      // A cut character loses one byte, and decoding starts again at the next.
      return at_end ? 1 : 0;
    case base::Utf8Decoded::Status::kInvalid:
      return 1;
    case base::Utf8Decoded::Status::kCharacter:
      break;
  }
  if (std::optional<TerminalKey> key = KeyForCharacter(decoded.ch)) {
    key->pasted = pasted;
    out.emplace_back(*key);
  }
  // A character that has no key is used up in full without an event.
  return decoded.length;
}

size_t InputDecoder::DecodeEscape(std::string_view bytes, bool at_end, Events& out) {
  if (bytes.size() < 2) {
    if (!at_end) return 0;
    AddKey(StrokeByName("Esc"), out);
    return 1;
  }
  const auto next = static_cast<uint8_t>(bytes[1]);
  if (next == '[') return DecodeCsi(bytes, at_end, out);
  if (next == 'O') return DecodeSs3(bytes, at_end, out);
  if (next == kEsc) {
    // ESC ESC: the first is Esc; the second may start anything.
    AddKey(StrokeByName("Esc"), out);
    // Using one byte leaves the second ESC at the front, so ESC ESC [ A gives Esc and then
    // whatever ESC [ A means.
    return 1;
  }
  // Alt with a character no key types: the character alone.
  if (next >= 0x80) return 1;
  AddKey(AltStrokeForByte(next, ctrl_h_is_backspace_), out);
  return 2;
}

size_t InputDecoder::DecodeCsi(std::string_view bytes, bool at_end, Events& out) {
  const std::string_view body = bytes.substr(2);
  const ControlSequenceScan scan = ScanControlSequence(body);
  switch (scan.status) {
    case ControlSequenceScan::Status::kIncomplete:
      if (!at_end) return 0;
      if (!body.empty()) return bytes.size();  // cut short: dropped
      AddKey(StrokeByName("Alt-["), out);
      return 2;
    case ControlSequenceScan::Status::kMalformed:
      // The scan started after ESC [, so its length leaves out those two bytes.
      if (scan.length > 0) return 2 + scan.length;  // dropped; the next byte starts afresh
      AddKey(StrokeByName("Alt-["), out);
      return 2;
    case ControlSequenceScan::Status::kComplete:
      break;
  }
  if (scan.length == 1 && body[0] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (bytes.size() < 4) return at_end ? 3 : 0;
    const char letter = bytes[3];
    // The three bytes before it are dropped, and the unexpected byte is decoded on its own.
    if (letter < 'A' || letter > 'E') return 3;
    // The letters map onto the CSI n ~ numbers: C gives 11 + 2 = 13, which is F3.
    AddKey(StrokeForTildeNumber(11 + (letter - 'A')), out);
    return 4;
  }
  if (sequences_.Interpret(ParseControlSequence(body.substr(0, scan.length)), out)) {
    in_paste_ = true;
  }
  return 2 + scan.length;
}

size_t InputDecoder::DecodeSs3(std::string_view bytes, bool at_end, Events& out) {
  // SS3 takes one final byte, in some older terminals after modifier digits.
  size_t end = 2;
  while (end < bytes.size() &&
         (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
    ++end;
  }
  if (end == bytes.size()) {
    if (!at_end) return 0;
    if (end > 2) return end;  // cut short: dropped
    AddKey(StrokeByName("Alt-O"), out);
    return 2;
  }
  const auto final = static_cast<uint8_t>(bytes[end]);
  // Not a final byte, so it stays for the next round; digits before it are dropped, and without
  // digits ESC O was Alt-O.
  if (final < 0x40 || final > 0x7E) {
    if (end > 2) return end;
    AddKey(StrokeByName("Alt-O"), out);
    return 2;
  }
  if (std::optional<KeyStroke> stroke = StrokeForSs3Final(static_cast<char>(final))) {
    const std::string_view params = bytes.substr(2, end - 2);
    // The modifier is the last field: ESC O 1 ; 5 P has the parameter 5, which makes it Ctrl-F1.
    const size_t last_field = params.rfind(';');
    const std::string_view modifier =
        last_field == std::string_view::npos ? params : params.substr(last_field + 1);
    int parameter = 0;
    // Three digits at most keep the number far from overflow. The scan above let through only
    // digits and semicolons, and an empty field leaves 0, no modifier.
    for (char c : modifier.substr(0, 3)) parameter = parameter * 10 + (c - '0');
    TerminalKey key = KeyOf(WithModifiers(*stroke, ModifiersFromParameter(parameter)));
    key.keypad_digit = Ss3FinalIsKeypadDigit(static_cast<char>(final));
    out.emplace_back(key);
  }
  return end + 1;
}

}  // namespace vantorel::vpc::term
