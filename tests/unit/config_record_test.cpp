// The configuration record's layout and delivered values, and finding it
// near the end of a program file.
#include "records/config_record.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "records/program_file_config.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::records {
namespace {

TEST(ConfigRecord, DeliveredValuesLieAtTheirOffsets) {
  const auto b = ConfigRecordBytes(DeliveredConfigRecord());
  struct Byte {
    size_t offset;
    uint8_t value;
  };
  // The first six entries, the length byte 5 and five characters, are also the marker that the
  // search tests below look for. Only the offsets listed here are compared; 0x0C, for one, is left
  // out.
  const Byte expected[] = {
      {0x00, 5},    {0x01, 0xAE}, {0x02, 'R'},  {0x03, 'Q'}, {0x04, 'Z'}, {0x05, 0xAF},
      {0x06, 0},    {0x07, 0x0A}, {0x08, 0x14}, {0x09, 0},   {0x0A, 1},   {0x0B, 'T'},
      {0x0E, 0x35}, {0x10, 1},    {0x11, '?'},  {0x16, 0},   {0x36, 0},   {0x55, 10},
      {0x56, 13},   {0x57, 13},   {0x58, 9},    {0x59, 62},  {0x5A, 0},   {0x5B, 0x50},
      {0x5C, 0x0E}, {0x5D, 0x10}, {0x5E, 4},    {0x5F, 0},   {0x61, 0},   {0x62, 0},
      {0x64, 9},    {0x65, 9},    {0x66, 10},   {0x67, 60},  {0x68, 0},   {0x69, 0x30},
      {0x6A, 0},    {0x6B, 0x70}, {0x6C, 1},    {0x6D, 11},  {0x6E, ' '}, {0x6F, 'H'},
  };
  for (const Byte& e : expected) EXPECT_EQ(b[e.offset], e.value) << "offset " << e.offset;
  // The title takes 11 characters with its outer blanks, which is the length stored just before it
  // at 0x6D.
  EXPECT_EQ(std::string(b.begin() + 0x6E, b.begin() + 0x6E + 11), " HELP TEXT ");
  // Everything past the title is zero.
  for (size_t i = 0x6E + 11; i < b.size(); ++i) EXPECT_EQ(b[i], 0) << "offset " << i;
}

// The second Assign is shorter on purpose: after "ABC", a "Z" that did not clear the rest would
// leave 'B' in chars[1].
TEST(ConfigRecord, FixedTextCutsALongerTextAndZeroesTheRest) {
  FixedText<3> t;
  t.Assign("ABCDE");
  EXPECT_EQ(t.length, 3);
  EXPECT_EQ(t.Str(), "ABC");
  t.Assign("Z");
  EXPECT_EQ(t.Str(), "Z");
  EXPECT_EQ(t.chars[1], 0);
  // A length byte beyond the capacity reads as the whole capacity.
  t.length = 9;
  EXPECT_EQ(t.View().size(), 3u);
}

// Builds a file image of filler with the delivered record starting from_end bytes before its end:
// size 10000 and 754 put it at 9246. from_end must not exceed the size or be less than the
// record's length, or the copy runs outside the vector. Another length_byte spoils the marker's
// first byte and leaves its five characters as they are.
std::vector<uint8_t> ImageWithRecordAt(size_t size, size_t from_end, uint8_t length_byte = 5) {
  std::vector<uint8_t> image(size, 0x90);
  auto record = ConfigRecordBytes(DeliveredConfigRecord());
  record[0] = length_byte;
  std::copy(record.begin(), record.end(), image.end() - static_cast<ptrdiff_t>(from_end));
  return image;
}

TEST(ConfigRecord, FoundOnlyInTheLast2204BytesWithItsLengthByteAndRoomForTheRecord) {
  const auto marker_bytes = ConfigRecordBytes(DeliveredConfigRecord());
  // The marker is the length byte and the five characters after it, taken from the delivered
  // record itself, so the two cannot drift apart.
  const std::span<const uint8_t, 6> marker(marker_bytes.data(), 6);
  struct Case {
    size_t size;
    size_t from_end;
    bool found;
  };
  // The second and third cases lie on either side of the limit: in 10000 bytes a record at 7796 is
  // the earliest one found, and one at 7795 is missed.
  const Case cases[] = {
      {10000, 754, true},   {10000, 2204, true},
      {10000, 2205, false}, {1000, 1000, true},  // a short file is searched from its first byte
      {10000, 203, true},                        // the record ends with the file
  };
  for (const Case& c : cases) {
    const auto image = ImageWithRecordAt(c.size, c.from_end);
    const auto at = FindConfigRecordIn(image, marker);
    EXPECT_EQ(at.has_value(), c.found) << c.size << " " << c.from_end;
    if (at) {
      // The answer counts from the start of the image, not from where the search began.
      EXPECT_EQ(*at, c.size - c.from_end);
    }
  }
  // The marker in the last 202 bytes: no whole record fits after it.
  std::vector<uint8_t> tail(10000, 0);
  // One byte nearer the end than the last case above, where a record at 203 still fitted.
  std::copy(marker.begin(), marker.end(), tail.end() - 202);
  EXPECT_FALSE(FindConfigRecordIn(tail, marker));
  // The same five characters after another length byte do not match.
  EXPECT_FALSE(FindConfigRecordIn(ImageWithRecordAt(10000, 754, 4), marker));
}

// Three states of one path in turn: a file with a record, a file without one, and no file. Each
// step replaces what the step before left, so their order matters.
TEST(ConfigRecord, ProgramFileGivesItsOwnRecordOrSaysWhyNot) {
  const test::TempFolder folder("vlu-config");
  const std::string path = folder / "VLU.EXE";
  auto image = ImageWithRecordAt(5000, 754);
  // The delivered value here is 0x50. A different one proves that the answer was read from the
  // file and not filled in from the delivered record.
  image[image.size() - 754 + 0x5B] = 0x20;  // message-box text background
  {
    // The stream lives in its own block so that it is closed, and its bytes are written out,
    // before the file is read back.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
  }
  const auto record = ReadProgramFileConfig(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->MessageBox.TextBack, 0x20);
  EXPECT_EQ(record->PromptRow, 10);

  {
    // The file must shrink to this short text. If the old bytes after it stayed, the record near
    // their end would still be found.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "no record here";
  }
  const auto without_record = ReadProgramFileConfig(path);
  ASSERT_FALSE(without_record);
  EXPECT_EQ(without_record.error().kind, ProgramFileConfigFault::Kind::kNoRecord);
  std::remove(path.c_str());
  const auto without_file = ReadProgramFileConfig(path);
  ASSERT_FALSE(without_file);
  EXPECT_EQ(without_file.error().kind, ProgramFileConfigFault::Kind::kUnreadable);
  // A file that cannot be opened carries the system's own message as its reason, here the one for
  // a missing file.
  EXPECT_EQ(without_file.error().reason, std::strerror(ENOENT));
}

TEST(ConfigRecord, ProgramFileBytesGiveTheSameRecordWholeOrByTheirEnd) {
  auto image = ImageWithRecordAt(5000, 754);
  // The delivered prompt row is 10, so 12 can only come from this image.
  image[image.size() - 754 + 0x55] = 12;  // prompt row
  const std::span<const uint8_t> whole(image);
  const auto from_whole = ProgramFileConfigIn(whole);
  // A caller may hand over just the last kConfigSearchSpan bytes of a file: the record starts 754
  // bytes before the end and lies wholly within them.
  const auto from_end = ProgramFileConfigIn(whole.last(kConfigSearchSpan));
  ASSERT_TRUE(from_whole);
  ASSERT_TRUE(from_end);
  EXPECT_EQ(from_whole->PromptRow, 12);
  // Compared as bytes, so that a difference in any field counts and not only one in the prompt
  // row.
  EXPECT_EQ(ConfigRecordBytes(*from_whole), ConfigRecordBytes(*from_end));
  // Shorter than a record: no record, and nothing read past the bytes.
  EXPECT_FALSE(ProgramFileConfigIn(whole.last(kConfigRecordLength - 1)));
  EXPECT_FALSE(ProgramFileConfigIn({}));
}

}  // namespace
}  // namespace vantorel::records
