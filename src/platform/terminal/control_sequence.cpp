/*
 * Takes apart the bytes that follow ESC [ in two stages. ScanControlSequence finds whether they
 * form a whole sequence and how long it is; ParseControlSequence then expects exactly those bytes
 * and sorts them into marker, fields, intermediates and final byte. Field reads the result, with a
 * fallback for parameters left out.
 */
#include "platform/terminal/control_sequence.hpp"

#include <algorithm>

namespace vantorel::vpc::term {
namespace {

bool IsParameterByte(uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinalByte(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// Parameters past this (the largest code point is 1114111) are nonsense from
// a terminal; clamping keeps the arithmetic defined.
constexpr int kMaxParameter = 10'000'000;

}  // namespace

ControlSequenceScan ScanControlSequence(std::string_view body) {
  using Status = ControlSequenceScan::Status;
  bool in_intermediates = false;
  const size_t limit = std::min(body.size(), kMaxControlSequenceBytes);
  for (size_t i = 0; i < limit; ++i) {
    const auto b = static_cast<uint8_t>(body[i]);
    if (IsFinalByte(b)) return {Status::kComplete, i + 1};
    if (IsIntermediateByte(b)) {
      // From here only more intermediates or the final byte may follow; a parameter byte makes the
      // sequence malformed.
      in_intermediates = true;
    } else if (!IsParameterByte(b) || in_intermediates) {
      return {Status::kMalformed, i};
    }
  }
  // At 256 bytes without a final byte the answer is malformed, so a caller is not told to wait for
  // more.
  if (limit == kMaxControlSequenceBytes) return {Status::kMalformed, limit};
  return {Status::kIncomplete, body.size()};
}

int ControlSequence::Field(size_t field, size_t sub, int absent) const {
  if (field >= fields.size() || sub >= fields[field].size()) return absent;
  const int value = fields[field][sub];
  return value == kAbsent ? absent : value;
}

ControlSequence ParseControlSequence(std::string_view body) {
  ControlSequence seq;
  if (body.empty()) return seq;
  seq.final = body.back();
  body.remove_suffix(1);
  size_t params_end = 0;
  while (params_end < body.size() && IsParameterByte(static_cast<uint8_t>(body[params_end]))) {
    ++params_end;
  }
  seq.intermediates = std::string(body.substr(params_end));
  std::string_view params = body.substr(0, params_end);
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
    seq.marker = params[0];
    params.remove_prefix(1);
  }
  if (params.empty()) return seq;
  // Starts with one absent value, which digits fill in: "1;;3:4" gives {1}, {absent}, {3, 4}.
  seq.fields.emplace_back(1, ControlSequence::kAbsent);
  for (char c : params) {
    int& value = seq.fields.back().back();
    if (c >= '0' && c <= '9') {
      // Clamped at each digit, so the largest value reached before clamping is 100,000,009, which
      // fits a 32-bit int.
      value =
          std::min(kMaxParameter, (value == ControlSequence::kAbsent ? 0 : value) * 10 + (c - '0'));
    } else if (c == ';') {
      seq.fields.emplace_back(1, ControlSequence::kAbsent);
    } else if (c == ':') {
      seq.fields.back().push_back(ControlSequence::kAbsent);
    } else {
      seq.well_formed = false;
    }
  }
  return seq;
}

}  // namespace vantorel::vpc::term
