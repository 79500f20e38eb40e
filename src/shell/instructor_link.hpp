#pragma once

#include <cstdint>
#include <string_view>

#include "records/comm_record.hpp"

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

// The utility's side of the multiplex interface to the resident Instructor,
// and the communication record it keeps for the whole run. The record is
// handed to the Instructor from the program's data in the machine's memory,
// as the utility's own global would be.
class InstructorLink {
 public:
  explicit InstructorLink(vpc::Runtime& runtime) : runtime_(runtime) {}

  // Function 00h with the identity "VANTOREL": sets InstructorPresent and
  // InstructorId from the answer; true when the Instructor is resident.
  [[nodiscard]] bool InstallCheck();
  // Function 20h with CommRecord: answers the status (0: done).
  [[nodiscard]] uint16_t CallUser();
  // Functions 11h and 10h around editing; the status is kept, not tested.
  void Disable();
  void Enable();
  // True when a search for `directory` + "*.*" with every attribute finds
  // an entry (the directory carries its own trailing backslash or colon).
  [[nodiscard]] bool TestRamDisk(std::string_view directory);

  vantorel::records::CommRecord CommRecord;
  vantorel::records::CommRecord SavedRecord;
  uint16_t InstructorId = 0;
  uint8_t InstructorPresent = 0;
  uint16_t TsrStatus = 0;
  uint8_t RamDiskPresent = 0;

 private:
  uint16_t Call(uint16_t function);

  vpc::Runtime& runtime_;
};

}  // namespace vantorel::vlu
