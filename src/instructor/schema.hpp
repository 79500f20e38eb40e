#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "records/comm_record.hpp"

namespace vantorel::vli {

// One page of a schema: its title and the stored row and column bytes of
// each field (an absent field keeps both at zero).
struct SchemaPage {
  std::string title;
  std::array<uint8_t, vantorel::records::kFieldsPerPage> field_row{};
  std::array<uint8_t, vantorel::records::kFieldsPerPage> field_column{};
  std::array<bool, vantorel::records::kFieldsPerPage> field_given{};
};

// What a schema file describes: the application's pages and where their
// files lie.
struct Schema {
  std::string prefix;
  std::string disk;
  std::string ram;
  uint8_t title_row = 0;
  uint8_t title_column = 0;
  std::array<std::optional<SchemaPage>, vantorel::records::kPageSlots> pages;

  int PageCount() const;
};

// The largest schema file read: a schema is a few dozen short lines, and
// the bound keeps whatever else a path may name from taking the memory.
inline constexpr size_t kMaxSchemaFileBytes = 1024 * 1024;

// Reads a schema's text: one statement a line of at most 1,000 bytes, in
// UTF-8 without control characters (words are split on spaces and tabs, a
// line may end in CR LF), '#' to the end of the line is a comment, keywords
// in any case. The first line that breaks a rule refuses the whole schema,
// with the words shown to the user: "line N: what is wrong"; a word it
// quotes is cut to 40 characters, its control bytes written as \xHH.
base::Result<Schema, std::string> ParseSchema(std::string_view text);
// The same for a file: a regular file of at most 1 MiB, read without ever
// waiting for a writer; anything else (a folder, a FIFO, a device, a larger
// file, one that cannot be opened) is refused with the reason.
base::Result<Schema, std::string> LoadSchemaFile(const std::string& path);
// A refusal of LoadSchemaFile as the user is shown it, with the file named as
// `shown_path`: "FILE:N: what is wrong" for a line that breaks a rule, and
// "FILE what is wrong" for the file as a whole.
std::string SchemaFaultText(std::string_view shown_path, std::string_view fault);

}  // namespace vantorel::vli
