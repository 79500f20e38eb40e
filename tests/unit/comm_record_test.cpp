// The communication record's page slots: numbered 1..kPageSlots, and a number
// outside them reaches nothing.
#include "records/comm_record.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vantorel::records {
namespace {

// "P1" .. "P9".
std::string TitleOf(int slot) {
  // Works for single digits only: slot 9 gives "P9", but 10 would give "P:".
  return std::string{'P', static_cast<char>('0' + slot)};
}

// A record whose every slot holds a page titled by its number.
CommRecord EverySlotFilled() {
  CommRecord record;
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    PageEntry entry;
    entry.PageTitle.Assign(TitleOf(slot));
    // A second mark beside the title, so that a test can check a slot's number in a plain byte
    // field too.
    entry.FieldRow[0] = static_cast<uint8_t>(slot);
    record.SetPage(slot, entry);
  }
  return record;
}

TEST(CommRecord, SlotsOneToNineAreTheTableInOrder) {
  const CommRecord record = EverySlotFilled();
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    const PageEntry& table_entry = record.PageTable[static_cast<size_t>(slot - 1)];
    // Comparing addresses shows that Page returns the table's own entry and not a copy; slot 1 is
    // index 0.
    EXPECT_EQ(&record.Page(slot), &table_entry) << "slot " << slot;
    EXPECT_EQ(table_entry.PageTitle.Str(), TitleOf(slot));
    EXPECT_EQ(table_entry.FieldRow[0], slot);
  }
}

TEST(CommRecord, ABadSlotNumberReadsAsNoPageAndWritesNothing) {
  // Takes both neighbours of the valid range and the extremes of int, where arithmetic done before
  // the range check could overflow.
  const int bad_slots[] = {0, -1, kPageSlots + 1, 255, INT_MIN, INT_MAX};
  for (const int slot : bad_slots) {
    CommRecord record = EverySlotFilled();
    EXPECT_FALSE(CommRecord::IsPageSlot(slot)) << "slot " << slot;
    // Every real slot is filled, so an empty entry cannot be a neighbouring page.
    const PageEntry& entry = record.Page(slot);
    EXPECT_TRUE(entry.PageTitle.Empty()) << "slot " << slot;
    EXPECT_EQ(entry.FieldRow[0], 0) << "slot " << slot;

    // Comparing the whole record as bytes catches a stray write to any slot or other stored field.
    const CommRecordBytes before = CommRecordToBytes(record);
    PageEntry stray;
    stray.PageTitle.Assign("BAD");
    stray.FieldRow.fill(0xEE);
    record.SetPage(slot, stray);
    EXPECT_EQ(CommRecordToBytes(record), before) << "slot " << slot;
    // Reads the bad slot again, since the page returned for it must not have taken the stray entry
    // either.
    EXPECT_TRUE(record.Page(slot).PageTitle.Empty()) << "slot " << slot;
  }
}

}  // namespace
}  // namespace vantorel::records
