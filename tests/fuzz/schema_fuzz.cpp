// The Instructor's schema reader on any text: every text is a schema or a
// refusal with a reason safe to show on a terminal, a schema it accepts
// keeps the rules of the schema file, and the record the Instructor serves
// can be made from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/printable.hpp"
#include "fuzz_check.hpp"
#include "instructor/instructor_core.hpp"
#include "instructor/schema.hpp"

using namespace vantorel;

namespace {

using test::Require;
using vantorel::records::kDirectoryCapacity;
using vantorel::records::kPageTitleCapacity;

bool IsTitleText(std::string_view text) {
  for (char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return text.size() <= kPageTitleCapacity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto schema = vli::ParseSchema(text);
  if (!schema) {
    Require(!schema.error().empty(), "a refused schema says why");
    Require(base::Printable(schema.error()) == schema.error(),
            "a refusal holds nothing that could steer the terminal");
    return 0;
  }
  Require(IsTitleText(schema->prefix), "the prefix is 0 to 4 title characters");
  Require(schema->disk.size() <= kDirectoryCapacity, "the disk directory fits its record text");
  Require(schema->ram.size() <= kDirectoryCapacity, "the ram directory fits its record text");
  Require(
      base::Printable(schema->disk) == schema->disk && base::Printable(schema->ram) == schema->ram,
      "the directories hold no control characters");
  Require(schema->title_row >= 1 && schema->title_row <= 50, "the title row is on a screen");
  Require(schema->title_column >= 1 && schema->title_column <= 77, "the page title fits its row");
  for (const auto& page : schema->pages) {
    if (!page) continue;
    Require(!page->title.empty() && IsTitleText(page->title),
            "a page title is 1 to 4 title characters");
  }
  const auto record = vli::BuildCommRecord(*schema, true, vpc::FarPtr{});
  Require(record.FilePrefix.View() == schema->prefix, "the served record has the schema's prefix");
  return 0;
}
