#pragma once

#include <cstdint>

#include "link/link_memory.hpp"
#include "platform/pc/far_ptr.hpp"
#include "platform/pc/memory_map.hpp"
#include "records/comm_record.hpp"
#include "records/file_trailer.hpp"
#include "records/help_text_record.hpp"

// Where the utility's own records lie in its data in the machine's memory:
// the records that DOS reads file bytes into by address, beside the
// identity and the communication record of the Instructor link.
namespace vantorel::vlu::program_data {

// The 7-byte trailer of the page screen file being loaded.
inline constexpr uint16_t kPageTrailerOffset = 0x0390;
inline constexpr vpc::FarPtr kPageTrailerAt{vpc::memory_map::kProgramDataSegment,
                                            kPageTrailerOffset};

static_assert(kPageTrailerOffset >=
              vantorel::link::kCommRecordOffset + vantorel::records::kCommRecordLength);
static_assert(kPageTrailerAt.Linear() + vantorel::records::kFileTrailerLength <=
              vpc::memory_map::kResidentStart);

// The one help text record of the run, which a help text file is read
// into and written from.
inline constexpr uint16_t kHelpTextOffset = 0x03A0;
inline constexpr vpc::FarPtr kHelpTextAt{vpc::memory_map::kProgramDataSegment, kHelpTextOffset};

static_assert(kHelpTextOffset >= kPageTrailerOffset + vantorel::records::kFileTrailerLength);
static_assert(kHelpTextAt.Linear() + vantorel::records::kHelpTextRecordLength <=
              vpc::memory_map::kResidentStart);

}  // namespace vantorel::vlu::program_data
