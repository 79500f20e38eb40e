#pragma once

#include <cstdint>
#include <string>

#include "shell/keyboard_services.hpp"

namespace vantorel::vlu {

struct Services;

// The mode of a line edit, a set of 0..7 in one byte: exactly {0}
// upper-cases typed letters, exactly {2} lets "." end the edit; any other
// value selects neither.
inline constexpr uint8_t kLineModeUpperCase = 0x01;
inline constexpr uint8_t kLineModePlain = 0x02;
inline constexpr uint8_t kLineModeDotEnds = 0x04;
// A key of 255 on entry asks only to show the line.
inline constexpr uint8_t kLineShowOnly = 255;

// Edits one line of the current window in place: `text` is shown from
// (`column`, `row`) of the window's inside, characters only, and edited
// until Enter or a key of `end_keys` ends it at a suitable place (plain
// codes 8, 9, 27 and extended scan codes share that one set). `cursor` is
// the column within the field on entry and on return; `key` is the previous
// key on entry (kLineShowOnly: show only) and the key that ended the edit
// on return. The text comes back without trailing spaces; a text of more
// than 255 characters is cut to 255.
void EditLine(Services& services, uint8_t column, uint8_t row, std::string& text,
              uint8_t max_length, const KeySet& allowed, const KeySet& end_keys, uint8_t mode,
              uint8_t& cursor, uint8_t& key);

}  // namespace vantorel::vlu
