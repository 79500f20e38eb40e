// The Instructor's page image buffer holds a whole screen of every machine.
#include <gtest/gtest.h>

#include "instructor/instructor_core.hpp"
#include "link/link_memory.hpp"
#include "platform/pc/machine_profile.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vli {
namespace {

// Linear addresses are compared because the buffer is held as a far pointer.
TEST(PageImageBuffer, HoldsTheScreenOfEveryMachineProfileInResidentMemory) {
  for (const vpc::MachineProfile& profile : vpc::StandardProfiles()) {
    // Each cell takes two bytes, so 25 rows of 80 columns need 4,000.
    EXPECT_LE(profile.rows * profile.columns * 2u, vantorel::link::kPageImageBufferSize)
        << profile.name;
  }
  const InstructorCore core(Schema{}, true);
  const uint32_t start = core.record().PageImageBuffer.Get().Linear();
  EXPECT_GE(start, vpc::memory_map::kResidentStart);
  // The buffer's end is the address just after its last byte, so it may equal kResidentEnd.
  EXPECT_LE(start + vantorel::link::kPageImageBufferSize, vpc::memory_map::kResidentEnd);
}

}  // namespace
}  // namespace vantorel::vli
