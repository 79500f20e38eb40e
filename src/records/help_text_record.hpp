#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/file_trailer.hpp"
#include "records/fixed_text.hpp"
#include "records/le_word.hpp"
#include "records/record_bytes.hpp"

namespace vantorel::records {

inline constexpr size_t kHelpLineCount = 10;
inline constexpr size_t kHelpLineLength = 60;

// The one record a help text file holds: the window the help of a field is
// shown in, its colours (backgrounds times 16), its title and ten lines,
// closed by the same 7-byte shape as a page screen file.
struct HelpTextRecord {
  uint8_t WindowRow = 0;  // frame's top-left corner, 1-based
  uint8_t WindowColumn = 0;
  uint8_t WindowHeight = 0;  // frame included
  uint8_t WindowWidth = 0;
  uint8_t TextForeground = 0;
  uint8_t TextBackground = 0;
  uint8_t FrameForeground = 0;
  uint8_t FrameBackground = 0;
  uint8_t LineCount = 0;  // the last non-empty line, 1 when all are empty
  FixedText<kHelpLineLength> Title;
  std::array<FixedText<kHelpLineLength>, kHelpLineCount> Lines;
  uint8_t ReservedByte = 0;  // carried as read
  LeWord CheckSum;
  FixedText<3> Signature;
};

inline constexpr size_t kHelpTextRecordLength = 687;
static_assert(sizeof(HelpTextRecord) == kHelpTextRecordLength);
static_assert(offsetof(HelpTextRecord, LineCount) == 8);
static_assert(offsetof(HelpTextRecord, Title) == 9);
static_assert(offsetof(HelpTextRecord, Lines) == 70);
static_assert(offsetof(HelpTextRecord, ReservedByte) == 680);
static_assert(offsetof(HelpTextRecord, CheckSum) == 681);
static_assert(offsetof(HelpTextRecord, Signature) == 683);
static_assert(kHelpTextRecordLength - offsetof(HelpTextRecord, ReservedByte) == kFileTrailerLength);
static_assert(offsetof(HelpTextRecord, Signature) - offsetof(HelpTextRecord, ReservedByte) ==
              offsetof(FileTrailer, Signature));

inline std::array<uint8_t, kHelpTextRecordLength> HelpTextRecordBytes(
    const HelpTextRecord& record) {
  return RecordBytes(record);
}
inline HelpTextRecord HelpTextRecordFromBytes(
    std::span<const uint8_t, kHelpTextRecordLength> bytes) {
  return RecordFromBytes<HelpTextRecord>(bytes);
}

// The sum of every byte of the record but the two of the stored check sum,
// in 16 bits that wrap: what a sound record stores as its check sum.
uint16_t HelpTextCheckSum(const HelpTextRecord& record);

// Ready for saving: the signature set and the check sum stored.
void SealHelpTextRecord(HelpTextRecord& record);

// A record read from a file is used only with its signature and a check sum
// that verifies.
bool IsSoundHelpTextRecord(const HelpTextRecord& record);

}  // namespace vantorel::records
