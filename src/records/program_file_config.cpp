/*
 * Gets a configuration record out of a program file in two steps: the reader loads the end of the
 * file, and the search looks there for the marker and copies the record out. The two failures stay
 * apart, since only an unreadable file carries a reason text.
 */
#include "records/program_file_config.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace vantorel::records {

base::Result<ConfigRecord, ProgramFileConfigFault> ReadProgramFileConfig(
    const std::string& host_path) {
  using Kind = ProgramFileConfigFault::Kind;
  // Cleared first, so that an error left by an earlier call is not reported as the reason for this
  // one.
  errno = 0;
  // Opening at the end lets tellg give the file's size.
  std::ifstream file(host_path, std::ios::binary | std::ios::ate);
  const auto unreadable = [&] {
    return base::Fail(ProgramFileConfigFault{Kind::kUnreadable,
                                             errno != 0 ? std::strerror(errno) : "read error"});
  };
  if (!file) return unreadable();
  const std::streamoff size = file.tellg();
  if (size < 0) return unreadable();
  // Only the end of the file is searched, so only the end is read.
  const std::streamoff tail = std::min<std::streamoff>(size, kConfigSearchSpan);
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  file.seekg(size - tail);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), tail)) return unreadable();
  std::optional<ConfigRecord> record = ProgramFileConfigIn(bytes);
  if (!record) return base::Fail(ProgramFileConfigFault{Kind::kNoRecord, {}});
  return *record;
}

std::optional<ConfigRecord> ProgramFileConfigIn(std::span<const uint8_t> file_bytes) {
  const auto marker = ConfigRecordBytes(DeliveredConfigRecord());
  // The first six bytes of the delivered record are the marker.
  const auto at = FindConfigRecordIn(file_bytes, std::span<const uint8_t, 6>(marker.data(), 6));
  if (!at) return std::nullopt;
  return ConfigRecordFromBytes(
      std::span<const uint8_t, kConfigRecordLength>(file_bytes.data() + *at, kConfigRecordLength));
}

}  // namespace vantorel::records
