#include "platform/terminal/sequence_interpreter.hpp"

#include "platform/terminal/control_sequence.hpp"
#include "platform/terminal/key_tables.hpp"
#include "platform/terminal/kitty_keys.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr int kPasteStartNumber = 200;
constexpr int kPasteEndNumber = 201;
constexpr int kSyncOutputModeNumber = 2026;

}  // namespace

bool SequenceInterpreter::Interpret(const ControlSequence& seq, Events& out) {
  if (!seq.well_formed) return false;
  if (seq.marker == '?') {
    InterpretReply(seq, out);
    return false;
  }
  // Other markers are replies nobody asked for (secondary attributes and the like).
  if (seq.marker != 0 || !seq.intermediates.empty()) return false;
  switch (seq.final) {
    case 'u':
      InterpretKittyKey(seq, out);
      return false;
    case '~': {
      const int number = seq.Field(0);
      if (number == kPasteStartNumber) return true;
      if (number == kPasteEndNumber) return false;
      InterpretLegacyKey(seq, StrokeForTildeNumber(number), {'~', number}, out);
      return false;
    }
    case 'Z': {
      std::optional<KeyStroke> stroke = StrokeByName("Shift-Tab");
      InterpretLegacyKey(seq, stroke, {'Z', 0}, out);
      return false;
    }
    default:
      break;
  }
  if (expect_cursor_report_ && seq.final == 'R' && seq.fields.size() == 2) {
    expect_cursor_report_ = false;
    out.emplace_back(TerminalReply{TerminalReply::Kind::kCursorPosition, seq.Field(1, 0, 1)});
    return false;
  }
  // CSI X or CSI 1 ; m X. Other first numbers are no key: CSI row ; column R
  // is a cursor position report nobody waits for. (Row 1 is taken as F3.)
  const int first = seq.Field(0, 0, 1);
  if (first != 1) return false;
  InterpretLegacyKey(seq, StrokeForCursorFinal(seq.final), {seq.final, 0}, out);
  return false;
}

void SequenceInterpreter::InterpretReply(const ControlSequence& seq, Events& out) {
  using Kind = TerminalReply::Kind;
  if (seq.final == 'u' && seq.intermediates.empty()) {
    out.emplace_back(TerminalReply{Kind::kKittyKeyboard, seq.Field(0, 0, 0)});
  } else if (seq.final == 'y' && seq.intermediates == "$" &&
             seq.Field(0) == kSyncOutputModeNumber) {
    out.emplace_back(TerminalReply{Kind::kSyncOutputMode, seq.Field(1, 0, 0)});
  } else if (seq.final == 'c' && seq.intermediates.empty()) {
    // The last of the start-up answers: a cursor report that has not come
    // before it never will, and CSI 1 ; m R is F3 again.
    expect_cursor_report_ = false;
    out.emplace_back(TerminalReply{Kind::kDeviceAttributes, seq.Field(0, 0, 0)});
  }
}

void SequenceInterpreter::InterpretLegacyKey(const ControlSequence& seq,
                                             std::optional<KeyStroke> stroke, ReportedKeyId id,
                                             Events& out) {
  if (!stroke) return;
  const KeyModifiers modifiers = ModifiersFromParameter(seq.Field(1, 0, 1));
  Report(id, {KeyForStroke(WithModifiers(*stroke, modifiers))},
         ActionFromEventType(seq.Field(1, 1, 1)), out);
}

void SequenceInterpreter::InterpretKittyKey(const ControlSequence& seq, Events& out) {
  const int number = seq.Field(0);
  if (number < 0) return;
  std::vector<char32_t> text;
  if (seq.fields.size() > 2) {
    for (int ch : seq.fields[2]) {
      if (ch > 0) text.push_back(static_cast<char32_t>(ch));
    }
  }
  const KeyModifiers modifiers = ModifiersFromParameter(seq.Field(1, 0, 1));
  Report({'u', number}, KittyReportKeys(static_cast<uint32_t>(number), modifiers, text),
         ActionFromEventType(seq.Field(1, 1, 1)), out);
}

void SequenceInterpreter::Report(ReportedKeyId id, std::vector<TerminalKey> keys,
                                 TerminalKey::Action action, Events& out) {
  if (action == TerminalKey::Action::kRelease) {
    // A release carries the key its press gave, whatever the modifiers and
    // the text say now (a release reports no text).
    TerminalKey key;
    if (auto down = reported_down_.find(id); down != reported_down_.end()) {
      key = down->second;
      reported_down_.erase(down);
    } else if (!keys.empty()) {
      key = keys.front();
    } else {
      return;
    }
    key.action = action;
    out.emplace_back(key);
    return;
  }
  if (keys.empty()) return;
  reported_down_[id] = keys.front();
  keys.front().action = action;
  for (const TerminalKey& key : keys) out.emplace_back(key);
}

}  // namespace vantorel::vpc::term
