#pragma once

#include <cstdint>

#include "platform/pc/memory_map.hpp"

// Where the link's data lies in the virtual PC's memory.
namespace vantorel::link {

// In the utility's program data: the identity it asks for and the
// communication record it exchanges.
inline constexpr uint16_t kIdentityOffset = 0x0000;
inline constexpr uint16_t kCommRecordOffset = 0x0010;

// The Instructor's page image buffer, in the memory it keeps resident: one
// text screen of the largest size a machine profile has (80 columns by 50
// rows, two bytes a cell).
inline constexpr uint16_t kPageImageSegment = 0x0A00;
inline constexpr uint32_t kPageImageBufferSize = 80 * 50 * 2;
static_assert(kPageImageSegment * 16u >= vpc::memory_map::kResidentStart &&
              kPageImageSegment * 16u + kPageImageBufferSize <= vpc::memory_map::kResidentEnd);

}  // namespace vantorel::link
