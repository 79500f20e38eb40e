#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "records/config_record.hpp"

namespace vantorel::records {

// Why a program file gave no configuration record.
struct ProgramFileConfigFault {
  enum class Kind { kUnreadable, kNoRecord };
  Kind kind = Kind::kNoRecord;
  std::string reason;  // the system's reason where the file cannot be read
};

// The configuration record a program file carries in its last 2,204 bytes,
// found by the marker; or why there is none. This is the program loader's
// part: a program starts with the record its own file holds as its
// initialised configuration.
[[nodiscard]] base::Result<ConfigRecord, ProgramFileConfigFault> ReadProgramFileConfig(
    const std::string& host_path);

// The record in a program file's bytes, or none: the whole file, or any end
// part of it of at least its last 2,204 bytes (only those are searched).
[[nodiscard]] std::optional<ConfigRecord> ProgramFileConfigIn(std::span<const uint8_t> file_bytes);

}  // namespace vantorel::records
