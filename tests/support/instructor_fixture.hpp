/*
 * Lets a test put an in-process Instructor into its PC in one call: schema text is parsed, the
 * Instructor built from it and installed, and its shared pointer returned.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "platform/pc/pc.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {

using test::kTwoPageSchema;

// An Instructor resident in the PC, serving `schema`.
inline std::shared_ptr<vli::InProcessInstructor> InstallInstructor(
    vpc::Pc& pc, std::string_view schema = kTwoPageSchema, bool unlocked = true) {
  auto instructor =
      std::make_shared<vli::InProcessInstructor>(test::ParsedSchema(schema), unlocked);
  // Passed without a move, because the same pointer is returned to the caller below.
  vantorel::link::InstallResident(pc, instructor);
  return instructor;
}

}  // namespace vantorel::test
