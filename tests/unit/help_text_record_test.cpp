// The help text record's layout, its check sum and the soundness test a
// loaded record must pass.
#include "records/help_text_record.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace vantorel::records {
namespace {

// The record a new help text gets, as the editor leaves it when it is closed
// at once: the delivered window and colours with the editor's fixed size.
HelpTextRecord NewRecordAsEdited() {
  // The signature and the check sum are not set here; a test gets them from SealHelpTextRecord or
  // fills them in by hand.
  HelpTextRecord r;
  r.WindowRow = 9;
  r.WindowColumn = 9;
  r.WindowHeight = 12;
  r.WindowWidth = 62;
  r.TextForeground = 0x00;
  r.TextBackground = 0x30;
  r.FrameForeground = 0x00;
  r.FrameBackground = 0x70;
  r.LineCount = 1;
  r.Title.Assign(" HELP TEXT ");
  r.Lines[0].Assign("New file.");
  return r;
}

TEST(HelpTextRecord, FieldsLieAtTheFileOffsets) {
  EXPECT_EQ(offsetof(HelpTextRecord, WindowRow), 0u);
  EXPECT_EQ(offsetof(HelpTextRecord, WindowColumn), 1u);
  EXPECT_EQ(offsetof(HelpTextRecord, WindowHeight), 2u);
  EXPECT_EQ(offsetof(HelpTextRecord, WindowWidth), 3u);
  EXPECT_EQ(offsetof(HelpTextRecord, TextForeground), 4u);
  EXPECT_EQ(offsetof(HelpTextRecord, TextBackground), 5u);
  EXPECT_EQ(offsetof(HelpTextRecord, FrameForeground), 6u);
  EXPECT_EQ(offsetof(HelpTextRecord, FrameBackground), 7u);

  HelpTextRecord r;
  // The last of the ten lines. Each takes 61 bytes, a length and 60 characters, and the first
  // starts at 70, so this one has its length at 619 and its text from 620. It ends at 679, just
  // before the reserved byte.
  r.Lines[9].Assign("Z");
  const auto b = HelpTextRecordBytes(r);
  EXPECT_EQ(b[70 + 9 * 61], 1);
  EXPECT_EQ(b[70 + 9 * 61 + 1], 'Z');
}

TEST(HelpTextRecord, ANewRecordSealsWithTheKnownCheckSum) {
  HelpTextRecord r = NewRecordAsEdited();
  SealHelpTextRecord(r);
  const auto b = HelpTextRecordBytes(r);
  const uint8_t head[] = {0x09, 0x09, 0x0C, 0x3E, 0x00, 0x30, 0x00, 0x70, 0x01};
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(b[i], head[i]) << "offset " << i;
  // Counted by hand: the nine head bytes give 253, the title with its length 729, the first line
  // with its length 801 and the signature with its length 232, together 2015. The unused bytes
  // must therefore be zero.
  EXPECT_EQ(r.CheckSum.Get(), 2015);
  EXPECT_EQ(b[681], 0xDF);
  EXPECT_EQ(b[682], 0x07);
  EXPECT_EQ(b[683], 3);
  EXPECT_EQ(b[684], 'A');
  EXPECT_EQ(b[685], 'X');
  EXPECT_EQ(b[686], 'L');
  EXPECT_TRUE(IsSoundHelpTextRecord(r));
}

TEST(HelpTextRecord, CheckSumLeavesOutOnlyItsOwnTwoBytes) {
  HelpTextRecord r = NewRecordAsEdited();
  SealHelpTextRecord(r);
  const uint16_t sealed = r.CheckSum.Get();
  r.CheckSum.Set(0xBEEF);
  // The stored value is now wrong on purpose; the computed one must not depend on it.
  EXPECT_EQ(HelpTextCheckSum(r), sealed);

  // The reserved byte and the signature are covered.
  r = NewRecordAsEdited();
  r.ReservedByte = 5;
  SealHelpTextRecord(r);
  // The sum grows by exactly the 5 put in, so sealing keeps the reserved byte instead of clearing
  // it.
  EXPECT_EQ(r.CheckSum.Get(), 2015 + 5);
}

TEST(HelpTextRecord, ChangingAnyByteButTheCheckSumMakesItUnsound) {
  HelpTextRecord sealed = NewRecordAsEdited();
  SealHelpTextRecord(sealed);
  const auto good = HelpTextRecordBytes(sealed);
  for (size_t at = 0; at < kHelpTextRecordLength; ++at) {
    if (at == 681 || at == 682) continue;
    auto bytes = good;
    // Adding one changes the sum by 1, or by -255 when 0xFF wraps to 0. Neither is a multiple of
    // 65536, so the change cannot go unnoticed.
    bytes[at] = static_cast<uint8_t>(bytes[at] + 1);
    EXPECT_FALSE(IsSoundHelpTextRecord(HelpTextRecordFromBytes(bytes))) << "offset " << at;
  }
}

TEST(HelpTextRecord, SignatureMustBeThreeCapitalLetters) {
  struct Case {
    const char* name;
    uint8_t length;
    const char* letters;
    bool sound;
  };
  const Case cases[] = {
      {"the signature", 3, "AXL", true},
      {"length byte 4", 4, "AXL", false},
      {"lower case", 3, "axl", false},
      {"other letters", 3, "AXM", false},
  };
  for (const Case& c : cases) {
    HelpTextRecord r = NewRecordAsEdited();
    // Length and letters are written separately so that they can disagree. A length of 4 claims
    // one letter more than the record has room for.
    r.Signature.length = c.length;
    for (size_t i = 0; i < 3; ++i) r.Signature.chars[i] = static_cast<uint8_t>(c.letters[i]);
    // The sum is made right for the altered signature, so only the signature check can reject the
    // record.
    r.CheckSum.Set(HelpTextCheckSum(r));
    EXPECT_EQ(IsSoundHelpTextRecord(r), c.sound) << c.name;
  }
}

}  // namespace
}  // namespace vantorel::records
