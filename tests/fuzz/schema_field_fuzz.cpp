// A field added to any schema text at any place: the first three bytes are
// the page slot, the row and the column, the rest the schema. A refusal
// says why in words safe to show; an added field is a schema the
// Instructor reads with that one field more, under its own page with the
// lowest number it had free, and the old text kept around one inserted line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/printable.hpp"
#include "fuzz_check.hpp"
#include "instructor/schema.hpp"
#include "live/schema_field.hpp"

using namespace vantorel;

namespace {

using test::Require;
using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageSlots;

bool SamePage(const vli::SchemaPage& a, const vli::SchemaPage& b) {
  return a.title == b.title && a.field_row == b.field_row && a.field_column == b.field_column &&
         a.field_given == b.field_given;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t slot = data[0] % 11;  // 0 and 10 name no slot
  const int row = data[1];
  const int col = data[2];
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto added = live::AddFieldToSchema(text, slot, row, col);
  if (!added) {
    Require(!added.error().empty(), "a refusal says why");
    Require(base::Printable(added.error()) == added.error(),
            "a refusal holds nothing that could steer the terminal");
    return 0;
  }
  const auto before = vli::ParseSchema(text);
  const auto after = vli::ParseSchema(added->text);
  Require(before.has_value(), "only a schema gets a field");
  Require(after.has_value(), "the text with the field added is a schema");
  Require(added->text.size() > text.size(), "a line was added");
  size_t common = 0;
  while (common < text.size() && added->text[common] == text[common]) ++common;
  const size_t tail = text.size() - common;
  Require(std::string_view(added->text).substr(added->text.size() - tail) == text.substr(common),
          "the old text is kept around one inserted piece");
  Require(slot >= 1 && slot <= kPageSlots, "the field is on a page slot");
  const int field = added->field;
  Require(field >= 1 && field <= kFieldsPerPage, "the field has a field number");
  const vli::SchemaPage& old_page = *before->pages[slot - 1u];
  for (int j = 0; j < field - 1; ++j) {
    Require(old_page.field_given[static_cast<size_t>(j)], "the number is the lowest free one");
  }
  Require(!old_page.field_given[static_cast<size_t>(field - 1)], "the number was free");
  vli::SchemaPage expected = old_page;
  expected.field_given[static_cast<size_t>(field - 1)] = true;
  expected.field_row[static_cast<size_t>(field - 1)] = static_cast<uint8_t>(row);
  expected.field_column[static_cast<size_t>(field - 1)] = static_cast<uint8_t>(col);
  Require(after->pages[slot - 1u] && SamePage(*after->pages[slot - 1u], expected),
          "the page gained the field at the place and nothing else");
  for (size_t i = 0; i < before->pages.size(); ++i) {
    if (i == slot - 1u) continue;
    const bool same = before->pages[i].has_value() == after->pages[i].has_value() &&
                      (!before->pages[i] || SamePage(*before->pages[i], *after->pages[i]));
    Require(same, "every other page is as it was");
  }
  Require(before->prefix == after->prefix && before->disk == after->disk &&
              before->ram == after->ram && before->title_row == after->title_row &&
              before->title_column == after->title_column,
          "the rest of the schema is as it was");
  return 0;
}
