#pragma once

#include <cstdint>

namespace vantorel::vpc {

// The colour adapter's status register at port 3DAh. Time on the display is
// counted in reads of this port, which is how a program waiting for a retrace
// sees it pass: each scan line shows display time and then a horizontal
// retrace (bit 0), and after the visible lines a vertical retrace (bits 0 and 3).
class RetraceStatus {
 public:
  static constexpr int kDisplayReadsPerLine = 3;
  static constexpr int kRetraceReadsPerLine = 1;
  static constexpr int kVisibleLines = 200;
  static constexpr int kVerticalRetraceReads = 40;
  static constexpr int kReadsPerLine = kDisplayReadsPerLine + kRetraceReadsPerLine;
  static constexpr int kReadsPerFrame = kVisibleLines * kReadsPerLine + kVerticalRetraceReads;

  static constexpr uint8_t kRetrace = 0x01;
  static constexpr uint8_t kVerticalRetrace = 0x08;

  uint8_t Read();
  // True while the beam draws visible cells, as of the last read.
  bool Displaying() const { return (last_ & kRetrace) == 0; }
  uint64_t Reads() const { return reads_; }

 private:
  uint64_t reads_ = 0;
  uint8_t last_ = 0;
};

}  // namespace vantorel::vpc
