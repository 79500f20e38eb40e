// The colour adapter's status port (3DAh) as retrace waits read it.
#include "platform/pc/retrace_status.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_pc.hpp"

namespace vantorel::vpc {
namespace {

constexpr uint8_t kRetrace = 0x01;
constexpr uint8_t kVertical = 0x08;

class ColourStatusPort : public ::testing::TestWithParam<std::string> {};

// Within one frame's worth of reads the port shows display time, horizontal
// retraces and a vertical retrace, and bit 3 never without bit 0.
TEST_P(ColourStatusPort, OneFrameShowsDisplayHorizontalAndVerticalRetrace) {
  HeadlessPc pc(*FindProfile(GetParam()));
  int display = 0, horizontal = 0, vertical = 0, first_vertical = -1;
  for (int i = 0; i < RetraceStatus::kReadsPerFrame; ++i) {
    const uint8_t v = pc.pc().In(0x3DA);
    switch (v & (kRetrace | kVertical)) {
      case 0:
        ++display;
        break;
      case kRetrace:
        ++horizontal;
        break;
      case kRetrace | kVertical:
        ++vertical;
        if (first_vertical < 0) first_vertical = i;
        break;
      default:
        ADD_FAILURE() << "vertical retrace without bit 0 at read " << i;
        break;
    }
  }
  EXPECT_GT(display, 0);
  EXPECT_GT(horizontal, 0);
  EXPECT_GT(vertical, 0);
  EXPECT_GE(first_vertical, 0);
  // Display time outweighs retrace time, as on the real adapter.
  EXPECT_GT(display, horizontal + vertical);
}

INSTANTIATE_TEST_SUITE_P(ColourAdapters, ColourStatusPort,
                         ::testing::Values("vga", "ega", "cga", "cga40", "mcga", "pcjr"));

TEST(StatusPort, NothingAnswersInMonochromeMode) {
  // The MDA, and an EGA driving a monochrome display, have their status at 3BAh.
  for (const char* name : {"mda", "egamono"}) {
    HeadlessPc pc(*FindProfile(name));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pc.pc().In(0x3DA), 0xFF) << name;
  }
}

// "Wait while bit 0 is 1, then until bit 0 is 1" ends from every point of
// the frame, within about one frame of reads.
TEST(RetraceWait, EndsFromEveryPhaseOfTheFrame) {
  constexpr int kBound = RetraceStatus::kReadsPerFrame + RetraceStatus::kReadsPerLine;
  for (int phase = 0; phase < RetraceStatus::kReadsPerFrame; ++phase) {
    RetraceStatus port;
    for (int i = 0; i < phase; ++i) port.Read();
    int reads = 0;
    while ((port.Read() & kRetrace) && ++reads < kBound) {
    }
    while (!(port.Read() & kRetrace) && ++reads < kBound) {
    }
    ASSERT_LT(reads, kBound) << "retrace wait did not end from phase " << phase;
    EXPECT_FALSE(port.Displaying());
  }
}

}  // namespace
}  // namespace vantorel::vpc
