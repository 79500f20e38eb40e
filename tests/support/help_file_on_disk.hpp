#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/help_text_record.hpp"

namespace vantorel::test {

// The record of a help text file the program wrote on the host, or nothing
// unless the file is there and holds exactly one record.
inline std::optional<vantorel::records::HelpTextRecord> HelpFileOnDisk(
    const std::filesystem::path& path) {
  namespace records = vantorel::records;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() != records::kHelpTextRecordLength) return std::nullopt;
  return records::HelpTextRecordFromBytes(
      std::span<const uint8_t, records::kHelpTextRecordLength>(bytes.data(), bytes.size()));
}

// The bytes of a help text file holding `record`, sealed: its signature and
// check sum set as the program sets them.
inline std::string SealedHelpFile(vantorel::records::HelpTextRecord record) {
  vantorel::records::SealHelpTextRecord(record);
  const auto bytes = vantorel::records::HelpTextRecordBytes(record);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vantorel::test
