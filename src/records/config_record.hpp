#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "records/fixed_text.hpp"
#include "records/le_word.hpp"
#include "records/record_bytes.hpp"

namespace vantorel::records {

// The message box's place, colours and frame style, and the state it saves
// while it is open. The first four and the last three are working values,
// rewritten each time a box opens.
struct MessageBoxSettings {
  uint8_t Row = 0;
  uint8_t Column = 0;
  uint8_t Height = 0;
  uint8_t Width = 0;
  uint8_t TextFore = 0;
  uint8_t TextBack = 0;  // background colour times 16
  uint8_t FrameFore = 0;
  uint8_t FrameBack = 0;  // background colour times 16
  int8_t FrameStyle = 0;
  LeWord SavedCursorShape;
  uint8_t SavedRow = 0;
  uint8_t SavedCol = 0;
};
static_assert(sizeof(MessageBoxSettings) == 13);

// The window, colours, line count and title a new help text starts with.
struct NewHelpDefaults {
  uint8_t WindowRow = 0;
  uint8_t WindowColumn = 0;
  uint8_t WindowHeight = 0;
  uint8_t WindowWidth = 0;
  uint8_t TextForeground = 0;
  uint8_t TextBackground = 0;
  uint8_t FrameForeground = 0;
  uint8_t FrameBackground = 0;
  uint8_t LineCount = 0;
  FixedText<60> Title;
};
static_assert(sizeof(NewHelpDefaults) == 70);

// The configuration both program files carry near their end: the trainee
// lock, the Instructor's two hot keys, the directories, the message-box and
// new-help-text settings. The bytes named Unused and the carried text are
// not read by the utility; the configuration dialogue copies them unchanged.
struct ConfigRecord {
  FixedText<5> ConfigMarker;  // found in a program file by these 6 bytes
  uint8_t TraineeLock = 0;    // nonzero: locked for trainee use
  uint8_t Unused07 = 0;
  uint8_t MenuKeyScan = 0;
  uint8_t Unused09 = 0;
  FixedText<3> MenuKeyName;
  uint8_t HelpKeyScan = 0;
  uint8_t Unused0F = 0;
  FixedText<3> HelpKeyName;
  std::array<uint8_t, 2> Unused14{};
  FixedText<30> HelpDirectory;
  uint8_t Unused35 = 0;
  FixedText<30> RamDirectory;
  uint8_t PromptRow = 0;
  MessageBoxSettings MessageBox;
  uint8_t Unused63 = 0;
  NewHelpDefaults NewHelp;
  FixedText<25> CarriedText;
  std::array<uint8_t, 7> UnusedC4{};
};

inline constexpr size_t kConfigRecordLength = 203;
static_assert(sizeof(ConfigRecord) == kConfigRecordLength);
static_assert(offsetof(ConfigRecord, TraineeLock) == 0x06);
static_assert(offsetof(ConfigRecord, MenuKeyScan) == 0x08);
static_assert(offsetof(ConfigRecord, MenuKeyName) == 0x0A);
static_assert(offsetof(ConfigRecord, HelpKeyScan) == 0x0E);
static_assert(offsetof(ConfigRecord, HelpKeyName) == 0x10);
static_assert(offsetof(ConfigRecord, HelpDirectory) == 0x16);
static_assert(offsetof(ConfigRecord, RamDirectory) == 0x36);
static_assert(offsetof(ConfigRecord, PromptRow) == 0x55);
static_assert(offsetof(ConfigRecord, MessageBox) == 0x56);
static_assert(offsetof(ConfigRecord, NewHelp) == 0x64);
static_assert(offsetof(ConfigRecord, NewHelp) + offsetof(NewHelpDefaults, TextForeground) == 0x68);
static_assert(offsetof(ConfigRecord, CarriedText) == 0xAA);
static_assert(offsetof(ConfigRecord, UnusedC4) == 0xC4);

// The record as a new program file carries it. The marker is not kept in
// the program as one run of bytes (see the source), so that a program
// file holds the marker only in its stamped record.
ConfigRecord DeliveredConfigRecord();

// The record's bytes, and a record from 203 bytes.
inline std::array<uint8_t, kConfigRecordLength> ConfigRecordBytes(const ConfigRecord& record) {
  return RecordBytes(record);
}
inline ConfigRecord ConfigRecordFromBytes(std::span<const uint8_t, kConfigRecordLength> bytes) {
  return RecordFromBytes<ConfigRecord>(bytes);
}

// A program file's record lies in its last 2,204 bytes (203 of the record,
// 2,000 and one more), and the build puts it 754 bytes before the end.
inline constexpr size_t kConfigSearchSpan = 2204;
inline constexpr size_t kStampedRecordFromEnd = 754;

// The first position, searching from 2,204 bytes before the end (or from
// the start of a shorter file) towards the end, where `marker` (the 6 bytes
// of a marker with its length byte) stands and a whole record fits.
std::optional<size_t> FindConfigRecordIn(std::span<const uint8_t> image,
                                         std::span<const uint8_t, 6> marker);

}  // namespace vantorel::records
