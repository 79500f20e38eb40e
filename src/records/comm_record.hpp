#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pc/far_ptr.hpp"
#include "records/fixed_text.hpp"
#include "records/le_word.hpp"
#include "records/record_bytes.hpp"

namespace vantorel::records {

inline constexpr int kPageSlots = 9;
inline constexpr int kFieldsPerPage = 21;
inline constexpr size_t kPageTitleCapacity = 4;
inline constexpr size_t kDirectoryCapacity = 30;

// One page the Instructor knows: its title (empty: the slot holds no page)
// and the screen place of each of its fields. A field whose row and column
// bytes are both zero is absent. Bit 7 of a row byte is a flag of the
// Instructor's; the row is the byte without it. The last two arrays are the
// Instructor's own.
struct PageEntry {
  FixedText<kPageTitleCapacity> PageTitle;
  std::array<uint8_t, kFieldsPerPage> FieldRow{};
  std::array<uint8_t, kFieldsPerPage> FieldColumn{};
  std::array<uint8_t, 2 * kFieldsPerPage> InstructorOwn{};
};

inline constexpr size_t kPageEntryLength = 89;
static_assert(sizeof(PageEntry) == kPageEntryLength);
static_assert(offsetof(PageEntry, FieldRow) == 5);
static_assert(offsetof(PageEntry, FieldColumn) == 26);
static_assert(offsetof(PageEntry, InstructorOwn) == 47);

// What a slot that holds no page reads as.
inline constexpr PageEntry kNoPageEntry{};

// A far address as a record stores it: the offset word, then the segment.
struct FarAddress {
  LeWord Offset;
  LeWord Segment;

  constexpr vpc::FarPtr Get() const { return vpc::FarPtr{Segment.Get(), Offset.Get()}; }
  constexpr void Set(vpc::FarPtr p) {
    Offset.Set(p.offset);
    Segment.Set(p.segment);
  }
};
static_assert(sizeof(FarAddress) == 4);

// The record the resident Instructor and the utility pass back and forth:
// the pages and their fields, the file prefix, the two directories, where
// the application shows its page title, the Instructor's page image buffer,
// the lock, and the flags the page viewer and the Instructor signal each
// other with. The bytes named InstructorOwn belong to the Instructor; the
// utility carries them unchanged.
struct CommRecord {
  std::array<uint8_t, 10> InstructorOwn000{};
  FarAddress PageImageBuffer;
  uint8_t Unlocked = 0;    // 0: locked for trainee use
  uint8_t ViewerMark = 0;  // set by the page viewer in every record it hands back
  FixedText<kPageTitleCapacity> FilePrefix;
  FixedText<kDirectoryCapacity> DiskDirectory;
  FixedText<kDirectoryCapacity> RamDirectory;
  uint8_t TitleRow = 0;     // 1-based place of the application's page title
  uint8_t TitleColumn = 0;  //
  std::array<PageEntry, kPageSlots> PageTable{};
  uint8_t InstructorSignal = 0;
  uint8_t SignalAcknowledged = 0;
  std::array<uint8_t, 6> InstructorOwn378{};

  // Slots are numbered 1..kPageSlots. A number outside them names no slot:
  // Page() answers an empty entry (a slot holding no page) and SetPage()
  // changes nothing, so a bad number never reaches past the table.
  [[nodiscard]] static constexpr bool IsPageSlot(int slot) {
    return slot >= 1 && slot <= kPageSlots;
  }
  [[nodiscard]] const PageEntry& Page(int slot) const {
    return IsPageSlot(slot) ? PageTable[static_cast<size_t>(slot - 1)] : kNoPageEntry;
  }
  void SetPage(int slot, const PageEntry& entry) {
    if (IsPageSlot(slot)) PageTable[static_cast<size_t>(slot - 1)] = entry;
  }
};

inline constexpr size_t kCommRecordLength = 894;
static_assert(sizeof(CommRecord) == kCommRecordLength);
static_assert(alignof(CommRecord) == 1);
static_assert(offsetof(CommRecord, PageImageBuffer) == 0x00A);
static_assert(offsetof(CommRecord, Unlocked) == 0x00E);
static_assert(offsetof(CommRecord, ViewerMark) == 0x00F);
static_assert(offsetof(CommRecord, FilePrefix) == 0x010);
static_assert(offsetof(CommRecord, DiskDirectory) == 0x015);
static_assert(offsetof(CommRecord, RamDirectory) == 0x034);
static_assert(offsetof(CommRecord, TitleRow) == 0x053);
static_assert(offsetof(CommRecord, TitleColumn) == 0x054);
static_assert(offsetof(CommRecord, PageTable) == 0x055);
static_assert(offsetof(CommRecord, InstructorSignal) == 0x376);
static_assert(offsetof(CommRecord, SignalAcknowledged) == 0x377);
static_assert(offsetof(CommRecord, InstructorOwn378) == 0x378);

using CommRecordBytes = std::array<uint8_t, kCommRecordLength>;
inline CommRecordBytes CommRecordToBytes(const CommRecord& record) {
  return RecordBytes(record);
}
inline CommRecord CommRecordFromBytes(std::span<const uint8_t, kCommRecordLength> bytes) {
  return RecordFromBytes<CommRecord>(bytes);
}

}  // namespace vantorel::records
