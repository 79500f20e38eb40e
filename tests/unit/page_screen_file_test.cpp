// Page screen files: the image, the trailer after it and the checks of a file
// read back.
#include "records/page_screen_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantorel::records {
namespace {

std::vector<uint8_t> SmallImage() {
  // Two rows of three cells.
  return {'A', 0x1F, 'B', 0x1F, 'C', 0x70, 0xC4, 0x4E, 0xFF, 0x07, 0x00, 0x00};
}

// The trailer is seven bytes. After a 12-byte image the video mode is at 12, the check sum at 13
// and 14 with its low byte first, the signature's length at 15 and its three letters at 16 to 18.
TEST(PageScreenFile, TrailerFollowsTheImage) {
  const auto image = SmallImage();
  const auto file = PageScreenFileBytes(image, 3);
  ASSERT_EQ(file.size(), 12u + 7u);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin()));
  // 41h+42h+43h + 1Fh+1Fh + 70h + C4h+4Eh + FFh+07h = 908 = 038Ch
  const uint8_t trailer[] = {3, 0x8C, 0x03, 3, 'A', 'X', 'L'};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(file[12 + i], trailer[i]) << "trailer byte " << i;
}

TEST(PageScreenFile, CheckSumWrapsAt65536) {
  const std::vector<uint8_t> full(4000, 0xFF);
  // The sum is 1,020,000, and taking away 15 times 65,536 leaves 36,960.
  EXPECT_EQ(PageImageCheckSum(full), (4000 * 255) % 65536);
  EXPECT_EQ(PageImageCheckSum(std::vector<uint8_t>(4000, 0)), 0);
  EXPECT_EQ(PageScreenFileBytes(full, 3).size(), 4007u);
}

TEST(PageScreenFile, ReadBackChecksLengthSignatureAndCheckSum) {
  const auto good = PageScreenFileBytes(SmallImage(), 7);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    PageScreenCheck check;
  };
  // Changes one byte in a copy, so each case differs from the good file in a single place. The
  // offsets rest on the 12-byte image: 13 is the low half of the check sum, 15 the signature's
  // length and 16 its first letter.
  auto with = [&](size_t at, uint8_t value) {
    auto f = good;
    f[at] = value;
    return f;
  };
  // The length is a minimum, not an exact match, so bytes after the trailer are ignored.
  auto longer = good;
  longer.push_back(0x55);
  const Case cases[] = {
      {"as made", good, PageScreenCheck::kSound},
      {"bytes after the trailer", longer, PageScreenCheck::kSound},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1),
       PageScreenCheck::kTooShort},
      {"length byte 4", with(15, 4), PageScreenCheck::kBadSignature},
      {"lower-case letter", with(16, 'a'), PageScreenCheck::kBadSignature},
      {"image byte changed", with(0, 'Z'), PageScreenCheck::kBadCheckSum},
      {"check sum changed", with(13, 0x00), PageScreenCheck::kBadCheckSum},
  };
  for (const Case& c : cases) {
    const auto read = ReadPageScreenFile(c.file, 2, 3);
    EXPECT_EQ(read.check, c.check) << c.name;
  }
  const auto read = ReadPageScreenFile(good, 2, 3);
  EXPECT_EQ(read.image, SmallImage());
  // The mode is handed back for the caller to judge; it is no part of the check sum.
  EXPECT_EQ(read.trailer.VideoMode, 7);
}

TEST(PageScreenFile, ScreenOfAnotherSizeFailsItsChecks) {
  // The image is 6,880 bytes. Read as 25 rows, the trailer is looked for at byte 4,000, still
  // inside the image, where the signature's length byte is 20h and not 3.
  const auto file = PageScreenFileBytes(std::vector<uint8_t>(80 * 43 * 2, 0x20), 3);
  EXPECT_NE(ReadPageScreenFile(file, 25, 80).check, PageScreenCheck::kSound);
  EXPECT_EQ(ReadPageScreenFile(file, 43, 80).check, PageScreenCheck::kSound);
}

}  // namespace
}  // namespace vantorel::records
