/*
 * Checks that the two lookups on a scan code fit together: a code with a name is never refused,
 * while a code without one is either refused or silently passed over.
 */
#include "modify/key_name_table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorel::vlu {
namespace {

TEST(KeyNameTable, TheFiveRowsOfKeysAreNamedInScanCodeOrder) {
  std::string named;
  int count = 0;
  for (int scan = 0; scan < 128; ++scan) {
    // Names are joined in loop order, so the string below pins both the spelling and the order by
    // rising scan code; a swapped pair fails even though the count still holds.
    if (const auto name = HotKeyName(static_cast<uint8_t>(scan))) {
      named += std::string(*name) + " ";
      ++count;
      EXPECT_FALSE(IsRefusedHotKey(static_cast<uint8_t>(scan))) << scan;
    }
  }
  EXPECT_EQ(count, 54);  // 12 + 12 + 10 + 10 and ten function keys
  EXPECT_EQ(named,
            "1 2 3 4 5 6 7 8 9 0 - = Q W E R T Y U I O P [ ] A S D F G H J K L ; "
            "Z X C V B N M , . / F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 ");
  EXPECT_EQ(HotKeyName(0x14), "T");
  EXPECT_EQ(HotKeyName(0x35), "/");
  EXPECT_EQ(HotKeyName(0x44), "F10");
}

TEST(KeyNameTable, EveryOtherKeyIsRefusedAndCodesNoKeySendsArePassedOver) {
  const struct {
    uint8_t scan;
    bool refused;
  } cases[] = {
      {0x00, false}, {0x01, true},  {0x0E, true},  {0x0F, true},  {0x1C, true},
      {0x1D, true},  {0x28, true},  {0x29, true},  {0x2A, true},  {0x2B, true},
      {0x36, true},  {0x37, true},  {0x38, true},  {0x39, true},  {0x3A, true},
      {0x45, true},  {0x46, true},  {0x48, true},  {0x52, true},  {0x65, true},
      {0x66, false}, {0x7A, false}, {0x7E, false}, {0x7F, false}, {0x80, false},
  };
  // No name alone does not mean refused: 0x65 is refused but 0x66 is not, so both lookups are
  // checked on each code.
  for (const auto& c : cases) {
    EXPECT_FALSE(HotKeyName(c.scan)) << int{c.scan};
    EXPECT_EQ(IsRefusedHotKey(c.scan), c.refused) << int{c.scan};
  }
}

}  // namespace
}  // namespace vantorel::vlu
