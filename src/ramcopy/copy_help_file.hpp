#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

struct Services;

// Copies the help text file of field `field` of page slot `page` from the
// disk directory to the directory `target`, 687 bytes through the run's help text
// record, without looking at its signature or check sum; a longer file is
// cut to its first record. False when the source cannot be opened (a field
// without a help text). Any other failure ends the program through RamError;
// the target is then not left half-written: the old file stays, or none.
[[nodiscard]] bool CopyHelpFile(Services& services, uint8_t page, uint8_t field,
                                std::string_view target);

}  // namespace vantorel::vlu
