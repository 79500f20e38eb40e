#pragma once

#include <cstdio>
#include <cstdlib>

namespace vantorel::test {

// A property of a reader that every input must keep. A broken one aborts,
// which libFuzzer reports as a crash and saves the input that broke it.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

}  // namespace vantorel::test
