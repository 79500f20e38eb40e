#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vantorel::live {

// A schema's text with a field added, and the number it was given.
struct SchemaWithField {
  std::string text;
  uint8_t field = 0;
};

// Adds a field at the cell `row`, `col` (counted from 1, as the records
// store a field's place: row byte and column byte) to page slot `slot` of
// the schema `text`: a `field N ROW COL` line for the lowest field number
// the page does not give yet, put after the last statement of that page's
// part of the file (its page line and the lines up to the next page line),
// so that it belongs to the page; the rest of the text stays byte for byte,
// and the new line ends as the line before it does (CR LF or LF). Refused,
// with the reason as the user is shown it, when the text is no schema, the
// slot holds no page, a field is already stored at that cell, the page
// gives all 21 fields, the place cannot be stored (a row of 1 to 128, a
// column of 1 to 255: a row byte above 128 carries the Instructor's flag),
// or the text would grow past a schema file's largest size.
base::Result<SchemaWithField, std::string> AddFieldToSchema(std::string_view text, uint8_t slot,
                                                            int row, int col);

// The same on the schema file at `path` (a host path): read as the
// Instructor reads it, and replaced whole by the new text (SaveHostFile,
// keeping the file's permission bits), so that a reader sees the old
// schema or the new one. The field's number, or the reason it was not
// added (the file left as it was). The caller reloads the schema.
base::Result<uint8_t, std::string> AddFieldToSchemaFile(const std::string& path, uint8_t slot,
                                                        int row, int col);

}  // namespace vantorel::live
