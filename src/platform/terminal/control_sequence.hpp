#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vpc::term {

// How far the bytes after ESC [ go towards a whole control sequence:
// parameter bytes (30h-3Fh), then intermediate bytes (20h-2Fh), then one
// final byte (40h-7Eh).
struct ControlSequenceScan {
  enum class Status : uint8_t {
    kComplete,    // `length` bytes, the final byte included
    kIncomplete,  // all the bytes fit, the final byte has not come yet
    kMalformed,   // the byte at `length` cannot continue a sequence
  };
  Status status = Status::kIncomplete;
  size_t length = 0;
};

// Longer sequences are not sent by any terminal; such bytes are noise and
// are not held back without end.
inline constexpr size_t kMaxControlSequenceBytes = 256;

ControlSequenceScan ScanControlSequence(std::string_view body);

// A whole control sequence, its parameters parsed.
struct ControlSequence {
  char marker = 0;  // a private marker ('?', '>', '<', '=') before the parameters
  // Fields split at ';', each split at ':' into sub-parameters; an empty
  // one is kAbsent.
  std::vector<std::vector<int>> fields;
  std::string intermediates;
  char final = 0;
  bool well_formed = true;  // false when a marker byte stands among the parameters

  static constexpr int kAbsent = -1;
  int Field(size_t field, size_t sub = 0, int absent = kAbsent) const;
};

// `body`: the bytes after ESC [ up to the final byte, as ScanControlSequence
// found them complete.
ControlSequence ParseControlSequence(std::string_view body);

}  // namespace vantorel::vpc::term
