/*
 * Turns a running read count into a status: of 840 reads per frame, positions 800 to 839 are
 * vertical retrace.
 */
#include "platform/pc/retrace_status.hpp"

namespace vantorel::vpc {

uint8_t RetraceStatus::Read() {
  const auto position = static_cast<int>(reads_ % kReadsPerFrame);
  ++reads_;
  if (position >= kVisibleLines * kReadsPerLine) {
    last_ = kRetrace | kVerticalRetrace;
  } else {
    last_ = (position % kReadsPerLine) < kDisplayReadsPerLine ? 0 : kRetrace;
  }
  return last_;
}

}  // namespace vantorel::vpc
