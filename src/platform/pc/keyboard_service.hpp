#pragma once

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/registers.hpp"

namespace vantorel::vpc {

class KeyBuffer;
class Pc;

// The BIOS keyboard services (INT 16h): the next key word read from the
// buffer, waiting for one or only looking, by the compatible functions
// (00h, 01h), which pass over the words of the enhanced keyboard's own keys,
// or the extended ones (10h, 11h); the shift states; and a key word put into
// the buffer as if it had been typed.
class KeyboardService {
 public:
  KeyboardService(Pc& pc, KeyBuffer& buffer);

  void Handle(Registers& r);

 private:
  // One handler per function, by its name in bios_functions.hpp.
  void ReadKey(Registers& r, bool compatible);
  void KeyWaiting(Registers& r, bool compatible);
  void ShiftState(Registers& r) const;
  void ExtendedShiftState(Registers& r) const;
  void StoreKey(Registers& r);

  Pc& pc_;
  KeyBuffer& buffer_;
  bda::BiosData bios_;
};

}  // namespace vantorel::vpc
