#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "records/config_record.hpp"

namespace vantorel::records {

// The configuration record a program file carries in its last 2,204 bytes,
// found by the marker; nothing when the file cannot be read or holds none.
// This is the program loader's part: a program starts with the record its
// own file holds as its initialised configuration.
[[nodiscard]] std::optional<ConfigRecord> ReadProgramFileConfig(const std::string& host_path);

// The same for a program file's bytes: the whole file, or any end part of it
// of at least its last 2,204 bytes (only those are searched).
[[nodiscard]] std::optional<ConfigRecord> ProgramFileConfigIn(std::span<const uint8_t> file_bytes);

}  // namespace vantorel::records
