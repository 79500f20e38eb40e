#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/runtime.hpp"
#include "startup/utility.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// Runs the utility to its end; the exit code it ended with.
inline int RunUtility(Utility& utility, const std::vector<std::string>& params) {
  try {
    utility.Main(params);
  } catch (const vpc::ProgramExit& exit) {
    return exit.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

}  // namespace vantorel::test
