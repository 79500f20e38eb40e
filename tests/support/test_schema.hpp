#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "instructor/schema.hpp"

namespace vantorel::test {

// Two pages of a small application, enough for the utility to start: the
// schema the tests give the Instructor, in-process and as a daemon.
inline constexpr std::string_view kTwoPageSchema =
    "prefix AB\n"
    "disk DATA\\\n"
    "ram D:\\\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n"
    "page 4 CUST\n"
    "field 2 7 30\n";

// A schema of prefix AB with its help files in `disk` and its RAM directory
// `ram`, the page title at row 1, column 76, and then `pages`. The headless
// tests give T:\ and R:\, the drives MapDiskAndRamDrives and PagesFixture
// map to folders of the test's own; the programs in a terminal DATA\ in
// their folder.
inline std::string SchemaOf(std::string_view disk, std::string_view ram, std::string_view pages) {
  std::string schema = "prefix AB\ndisk ";
  schema += disk;
  schema += "\nram ";
  schema += ram;
  schema += "\ntitle 1 76\n";
  schema += pages;
  return schema;
}

// `text` read as a schema the test expects to be sound (a fault in it fails
// the test, naming the reason); an empty schema when it is not.
inline vli::Schema ParsedSchema(std::string_view text) {
  base::Result<vli::Schema, std::string> schema = vli::ParseSchema(text);
  EXPECT_TRUE(schema) << schema.error();
  return std::move(schema).value_or(vli::Schema{});
}

}  // namespace vantorel::test
