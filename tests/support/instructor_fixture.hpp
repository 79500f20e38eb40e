#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "platform/machine.hpp"
#include "platform/multiplex.hpp"

namespace vlu::testing {

// Two pages of a small application, enough for the utility to start.
inline constexpr std::string_view kTwoPageSchema =
    "prefix AB\n"
    "disk DATA\\\n"
    "ram D:\\\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n"
    "page 4 CUST\n"
    "field 2 7 30\n";

// An Instructor resident in the machine, serving `schema`.
inline std::shared_ptr<vli::InProcessInstructor> InstallInstructor(
    vpc::Machine& machine, std::string_view schema = kTwoPageSchema, bool unlocked = true) {
  const vli::SchemaResult parsed = vli::ParseSchema(schema);
  EXPECT_TRUE(parsed.schema.has_value()) << parsed.error;
  auto instructor =
      std::make_shared<vli::InProcessInstructor>(parsed.schema.value_or(vli::Schema{}), unlocked);
  vpc::InstallResident(machine, instructor);
  return instructor;
}

}  // namespace vlu::testing
