/*
 * Turns two PC scan codes into the byte sequences a terminal sends for them with Alt, then picks
 * those sequences out of a stream of typed bytes. HotKeysFor builds the table a HotKeyMatcher is
 * made from; Feed hands bytes singly to Take, which keeps an undecided run in held_. No timer runs
 * here, so the caller has to ask Deadline and call Expire in time, or a held ESC stays until the
 * next Feed.
 */
#include "apphost/hot_keys.hpp"

#include <cctype>
#include <string>

#include "platform/pc/key_strokes.hpp"

namespace vantorel::apphost {
namespace {

// The kitty keyboard protocol's modifier parameter for Alt alone.
constexpr int kKittyAlt = 3;

// The character the key of `scan` types without Shift: a letter in lower
// case, as terminals send it after ESC.
std::optional<char> UnshiftedCharacter(uint8_t scan) {
  // The loop starts above the space (0x20), so a space is never the answer. The first match in
  // ASCII order wins.
  for (int ch = 0x21; ch <= 0x7E; ++ch) {
    if (std::isupper(ch)) continue;
    const std::optional<vpc::KeyStroke> stroke = vpc::StrokeForAscii(static_cast<uint8_t>(ch));
    // An extended key can share its scan code with a plain one, as the keypad's slash does, so it
    // must not answer here.
    if (stroke && stroke->scan == scan && !stroke->shift && !stroke->extended) {
      return static_cast<char>(ch);
    }
  }
  return std::nullopt;
}

std::optional<int> FunctionKeyNumber(uint8_t scan) {
  for (int n = 1; n <= 12; ++n) {
    const std::optional<vpc::KeyStroke> stroke =
        vpc::StrokeByName(std::string("F").append(std::to_string(n)));
    if (stroke && stroke->scan == scan) return n;
  }
  return std::nullopt;
}

const char* KeyRole(HotKey key) {
  return key == HotKey::kMenu ? "menu" : "help";
}

}  // namespace

AltKeyForms AltFormsOfScan(uint8_t scan, const std::function<std::string(int)>& alt_function_key) {
  AltKeyForms forms;
  if (const std::optional<char> ch = UnshiftedCharacter(scan)) {
    forms.name = std::string("Alt-") + static_cast<char>(std::toupper(*ch));
    forms.sequences.push_back(std::string("\x1b") + *ch);
    // With Shift or Caps Lock a letter comes in upper case: on a PC the key
    // with Alt is the same key either way.
    if (std::islower(*ch)) {
      forms.sequences.push_back(std::string("\x1b") + static_cast<char>(std::toupper(*ch)));
    }
    // For 't', which is 116, this gives ESC [ 116;3u.
    std::string kitty = "\x1b[";
    kitty += std::to_string(static_cast<int>(*ch));
    kitty += ';';
    kitty += std::to_string(kKittyAlt);
    kitty += 'u';
    forms.sequences.push_back(std::move(kitty));
  } else if (const std::optional<int> n = FunctionKeyNumber(scan)) {
    forms.name = std::string("Alt-F").append(std::to_string(*n));
    std::string sequence = alt_function_key(*n);
    // Without a string from the terminal the name is set but no sequence is, which HotKeysFor
    // takes as a key that cannot be typed.
    if (!sequence.empty()) forms.sequences.push_back(std::move(sequence));
  }
  return forms;
}

HotKeySequences HotKeysFor(uint8_t menu_scan, uint8_t help_scan,
                           const std::function<std::string(int)>& alt_function_key) {
  HotKeySequences out;
  const std::pair<uint8_t, HotKey> keys[] = {{menu_scan, HotKey::kMenu},
                                             {help_scan, HotKey::kHelp}};
  for (const auto& [scan, key] : keys) {
    const AltKeyForms forms = AltFormsOfScan(scan, alt_function_key);
    // Skipped before the description is built, so that it names only keys the matcher can
    // recognise.
    if (forms.sequences.empty()) continue;
    // The menu key's sequences go in first and Complete takes the first match, so equal scan codes
    // mean the menu key.
    for (const std::string& sequence : forms.sequences) out.sequences.emplace_back(sequence, key);
    if (!out.description.empty()) out.description += ", ";
    out.description += forms.name + " " + KeyRole(key);
  }
  if (out.description.empty()) out.description = "none";
  return out;
}

HotKeyMatcher::HotKeyMatcher(std::vector<std::pair<std::string, HotKey>> sequences)
    : sequences_(std::move(sequences)) {}

bool HotKeyMatcher::IsPrefix(std::string_view bytes) const {
  for (const auto& [sequence, key] : sequences_) {
    // Strictly longer: a sequence equal to the bytes is for Complete to find, not one still to
    // wait for.
    if (sequence.size() > bytes.size() && sequence.starts_with(bytes)) return true;
  }
  return false;
}

std::optional<HotKey> HotKeyMatcher::Complete(std::string_view bytes) const {
  for (const auto& [sequence, key] : sequences_) {
    if (sequence == bytes) return key;
  }
  return std::nullopt;
}

void HotKeyMatcher::Emit(std::string_view bytes, std::vector<Piece>& out) {
  if (bytes.empty()) return;
  // Plain bytes join the plain piece before them, but never a hot key's piece, whose bytes must
  // stay its own.
  if (!out.empty() && !out.back().key) {
    out.back().bytes += bytes;
  } else {
    out.push_back({std::string(bytes), std::nullopt});
  }
}

void HotKeyMatcher::Take(char byte, int64_t now_micros, std::vector<Piece>& out) {
  if (held_.empty()) held_since_ = now_micros;
  held_ += byte;
  // What is held either grows into a hot key or gives up its first byte,
  // and the rest is looked at again: ESC ESC t is ESC for the application,
  // then the hot key.
  while (!held_.empty()) {
    if (const std::optional<HotKey> key = Complete(held_)) {
      out.push_back({held_, key});
      held_.clear();
      return;
    }
    if (IsPrefix(held_)) return;
    Emit(std::string_view(held_).substr(0, 1), out);
    held_.erase(0, 1);
    // The bytes left over may begin a hot key themselves, so they get a full wait of their own.
    held_since_ = now_micros;
  }
}

std::vector<HotKeyMatcher::Piece> HotKeyMatcher::Feed(std::string_view bytes, int64_t now_micros) {
  std::vector<Piece> out;
  if (!active_) {
    // Held bytes were typed before the new ones, so they are let go first, whatever their
    // deadline.
    std::vector<Piece> held = Expire(now_micros, true);
    out.insert(out.end(), held.begin(), held.end());
    Emit(bytes, out);
    return out;
  }
  for (const char byte : bytes) Take(byte, now_micros, out);
  return out;
}

std::optional<int64_t> HotKeyMatcher::Deadline() const {
  if (held_.empty()) return std::nullopt;
  return held_since_ + kEscWaitMicros;
}

std::vector<HotKeyMatcher::Piece> HotKeyMatcher::Expire(int64_t now_micros, bool force) {
  std::vector<Piece> out;
  // The deadline itself counts as passed: bytes held since 1,000,000 stay at 1,049,999 and go at
  // 1,050,000.
  if (held_.empty() || (!force && now_micros < held_since_ + kEscWaitMicros)) return out;
  Emit(held_, out);
  held_.clear();
  return out;
}

}  // namespace vantorel::apphost
